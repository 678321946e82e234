#!/usr/bin/env bash
# Runs the real game program from the data folder on a virtual X display for a
# few seconds, closes its window as a window manager would, and checks that it
# ended with status 0 and showed no error box. Exit 77 (skipped) when this
# machine has no xvfb-run.
# Usage: run_game_smoke.sh PROGRAM DATA_FOLDER WINDOW_TOOL WORK_FOLDER [SHOT_FOLDER]
# With SHOT_FOLDER, pictures of the screen go there: loading.png as soon as
# the window appears, running.png just before it is closed.
set -u
program="${1:?program}"
data="${2:?data folder}"
tool="${3:?window tool}"
work="${4:?work folder}"
shots="${5:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=game_on_display.sh
. "$here/game_on_display.sh"
game_on_display "${BASH_SOURCE[0]}" "$data" "$work" -- "$@"

cd "$data" || exit 1
timeout 600 "$program" 2>"$work/stderr.txt" &
game=$!

status=0
if ! "$tool" wait Quorvel 300; then
  echo "the game's window never appeared" >&2
  status=1
fi
[ -n "$shots" ] && [ $status -eq 0 ] && "$tool" shot "$shots/loading.png" 0 0 1024 768
# Long enough for the loading to end and frames to run.
sleep 4
[ -n "$shots" ] && [ $status -eq 0 ] && "$tool" shot "$shots/running.png" 0 0 1024 768
"$tool" close Quorvel || status=1
wait $game
code=$?

cat "$work/stderr.txt" >&2
if [ $code -ne 0 ]; then
  echo "the game ended with status $code" >&2
  status=1
fi
# Every error box leaves one "Error: ..." line on stderr.
if grep -q '^Error: ' "$work/stderr.txt"; then
  echo "the game showed an error box" >&2
  status=1
fi
if [ ! -f "$work/settings/Software/Dorrowby/Quorvel/musicVolume" ]; then
  echo "the game did not save its settings on the way out" >&2
  status=1
fi
exit $status
