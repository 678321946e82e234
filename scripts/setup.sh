#!/usr/bin/env bash
# Installs whatever this machine lacks to build and run the game (and, with
# QUORVEL_PACKAGES=test, to test it), then configures and builds it.
# Usage: [QUORVEL_PACKAGES=play|test] scripts/setup.sh BUILD_DIR [cmake options...]
#    or: [QUORVEL_PACKAGES=play|test] scripts/setup.sh --preset NAME [cmake options...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What building and playing the game needs; the test command adds the rest
# (QUORVEL_PACKAGES=test): virtual X display, window scripting, GoogleTest,
# the format check and the clang fuzzing toolchain.
packages=(
  build-essential cmake pkg-config
  libsdl1.2-dev libpng-dev libjpeg-dev zlib1g-dev libvorbis-dev libogg-dev libasound2-dev
  libfreetype-dev fonts-wqy-zenhei fonts-dejavu-core
  libx11-dev
  libzip-dev zip
)
test_packages=(
  xvfb xauth x11-utils xdotool
  googletest libgtest-dev clang-format
  clang libclang-rt-14-dev llvm
)
case "${QUORVEL_PACKAGES:-play}" in
  play) ;;
  test) packages+=("${test_packages[@]}") ;;
  *)
    echo "QUORVEL_PACKAGES must be play or test" >&2
    exit 1
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build="${1:?build folder}"
shift
jobs="$(nproc 2>/dev/null || echo 2)"
if [ "$build" = --preset ]; then
  # Presets are read from the source folder; they name the build folder.
  preset="${1:?preset name}"
  shift
  cd "$here"
  cmake --preset "$preset" "$@" >/dev/null
  build=(--preset "$preset")
else
  cmake -S "$here" -B "$build" "$@" >/dev/null
  build=("$build")
fi
# QUORVEL_TARGETS narrows the build (the play command needs no tests).
if [ -n "${QUORVEL_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "${build[@]}" -j "$jobs" --target $QUORVEL_TARGETS
else
  cmake --build "${build[@]}" -j "$jobs"
fi
