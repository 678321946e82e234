#!/usr/bin/env bash
# Runs our shell launcher against the real program on a virtual display, with
# private settings folders; exit 77 (skipped) where xvfb-run or xdotool is
# missing.
# Usage: run_launcher.sh LAUNCHER PROGRAM DATA_FOLDER WORK_FOLDER [SCENARIO]
set -u
launcher="${1:?launcher}"
program="${2:?program}"
data="${3:?data folder}"
work="${4:?work folder}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../game/game_on_display.sh
. "$here/../../game/game_on_display.sh"
game_on_display "${BASH_SOURCE[0]}" "$data" "$work" xdotool -- "$@"
exec "$launcher" "$program" "$data" "$work" "${@:5}"
