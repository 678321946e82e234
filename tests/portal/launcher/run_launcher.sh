#!/usr/bin/env bash
# Runs our shell launcher against the real program on a virtual display;
# exit 77 (skipped) where no virtual display can be had.
set -u
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing: skipped"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
