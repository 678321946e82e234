#!/usr/bin/env bash
# Runs a window smoke program on a virtual X display, passing it any further
# arguments. Exit 77 (skipped) when this machine has no xvfb-run.
set -u
program="${1:?program}"
runtime="${2:?private message folder}"
shift 2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is not installed: window smoke test skipped"
  exit 77
fi
# A real window, not the dummy driver the other tests use.
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
rm -rf "$runtime" && mkdir -p "$runtime" && chmod 700 "$runtime"
export QUORVEL_RUNTIME_DIR="$runtime"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../support/x11_leaks.supp"
# A display number of its own to start from: the server of the test before
# may still be going away at the first. -noreset: a server that resets when
# its last client leaves refuses the next one for a moment.
exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24 -noreset" timeout 600 "$program" "$@"
