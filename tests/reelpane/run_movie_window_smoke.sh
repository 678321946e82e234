#!/usr/bin/env bash
# Runs the movie window smoke program on a virtual X display, in a folder of
# its own (the movie, the log and the screenshot go there). Exit 77
# (skipped) when this machine has no xvfb-run.
set -u
program="${1:?program}"
folder="${2:?work folder}"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: movie window smoke test skipped"
  exit 77
fi
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
rm -rf "$folder" && mkdir -p "$folder/runtime" && chmod 700 "$folder/runtime"
export QUORVEL_RUNTIME_DIR="$folder/runtime"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../support/x11_leaks.supp"
cd "$folder" || exit 1
exec xvfb-run -a -s "-screen 0 1024x768x24" timeout 60 "$program"
