#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in a normal build
# and again, but for the long content plays, in an AddressSanitizer +
# UndefinedBehaviorSanitizer build; then
# fuzzes every parser for a short while in a clang build (QUORVEL_FUZZ_SECONDS
# each, default 20; several targets at once) and fails on any finding.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The test toolchain too (Xvfb, xdotool, GoogleTest, clang), not only the game's.
export QUORVEL_PACKAGES=test
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1

# The three builds are the presets of CMakePresets.json: default (build/),
# asan (build-asan/) and fuzz (build-fuzz/, clang).
"$here/scripts/setup.sh" --preset default
(cd "$here/build" && ctest --output-on-failure -j "$jobs")

# The long content plays (label content_play) and the source checks (shell
# scripts, label source_check) ran in the normal build; the sanitizer build
# runs every other test.
"$here/scripts/setup.sh" --preset asan
(cd "$here/build-asan" && ctest --output-on-failure -j "$jobs" -LE 'content_play|source_check')

QUORVEL_TARGETS=quorvel_fuzz "$here/scripts/setup.sh" --preset fuzz
QUORVEL_FUZZ_BUILD="$here/build-fuzz" "$here/scripts/fuzz.sh" all "${QUORVEL_FUZZ_SECONDS:-20}"
