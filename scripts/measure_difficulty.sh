#!/usr/bin/env bash
# Measures how hard the levels of both modes are with the automated player:
# a fixed, seeded set of plans (the same on every level) and the launch
# alone in every direction, per level, per quarter of each mode, and the
# rank correlation of level index against win share. Prints Markdown.
# Usage: scripts/measure_difficulty.sh [BUILD_FOLDER] [--plans N] [--seed S]
#   BUILD_FOLDER  a configured and built build folder (default: build)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
if [[ $# -gt 0 && "$1" != --* ]]; then
    build="$1"
    shift
fi
player="$build/tests/quorvel_autoplay"
if [[ ! -x "$player" ]]; then
    echo "no automated player in $build: build the target quorvel_autoplay first" >&2
    exit 2
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The two modes run side by side; each prints when both are done.
pids=()
for mode in normal breakout; do
    "$player" "$build/data" "$mode" --measure "$@" >"$work/$mode.md" 2>/dev/null &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
echo "## Difficulty as the automated player finds it"
for mode in normal breakout; do
    echo
    cat "$work/$mode.md"
done
exit $status
