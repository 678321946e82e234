#!/usr/bin/env bash
# Runs our shell launcher against the real program on a virtual display;
# exit 77 (skipped) where no virtual display can be had.
set -u
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing: skipped"
  exit 77
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Xlib keeps a few strings of its own until the process ends.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/../../support/x11_leaks.supp"
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
