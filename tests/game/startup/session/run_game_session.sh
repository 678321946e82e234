#!/usr/bin/env bash
# Plays the real game program on a virtual X display with a script of mouse
# clicks: it starts from the data folder, loads, shows its menu, begins a
# normal game from the "Mode" menu, and is quit through the sidebar's quit
# button and the question that follows. Then it must have ended with status
# 0, shown no error box, and saved its settings and signature pictures.
# Exit 77 (skipped) when this machine has no xvfb-run or no xdotool.
# Usage: run_game_session.sh PROGRAM DATA_FOLDER WINDOW_TOOL WORK_FOLDER [SHOT_FOLDER]
# With SHOT_FOLDER, pictures of the game's window are saved there at each
# step (menu.png, map.png, level.png, results.png when reached).
set -u
program="${1:?program}"
data="${2:?data folder}"
window_tool="${3:?window tool}"
work="${4:?work folder}"
shots="${5:-}"
# The game runs in the data folder: every path is made absolute first.
absolute() { [ -z "$1" ] || echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
program="$(absolute "$program")"
window_tool="$(absolute "$window_tool")"
work="$(absolute "$work")"
[ -n "$shots" ] && shots="$(cd "$shots" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../game_on_display.sh
. "$here/../../game_on_display.sh"
game_on_display "${BASH_SOURCE[0]}" "$data" "$work" xdotool -- "$@"

fail() {
  echo "$*" >&2
  status=1
}

cd "$data" || exit 1
timeout 900 "$program" 2>"$work/stderr.txt" &
game=$!
status=0

# The game's window: the one titled exactly "Quorvel".
window=""
for _ in $(seq 1 1500); do
  window="$(xdotool search --name '^Quorvel$' 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  sleep 0.2
done

# A left click at a point of the game's 640 by 480 picture.
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.3
  xdotool click 1
  sleep "${3:-1}"
}

# Where the game's picture lies on the screen.
place() {
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
}

shot() {
  [ -n "$shots" ] || return 0
  local X Y WIDTH HEIGHT
  place
  "$window_tool" shot "$shots/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT" || fail "no picture of $1"
}

# The mean brightness (0 to 255) of an area of the game's picture.
brightness() {
  local X Y WIDTH HEIGHT
  place
  "$window_tool" brightness $((X + $1)) $((Y + $2)) "$3" "$4"
}

if [ -z "$window" ]; then
  fail "the game's window never appeared"
else
  # Loading, then the attract preview; a click there leads to the menu,
  # which shows the night sky below the mode buttons. A loaded machine runs
  # the game's steps slower: ask again until it is there.
  sky=255
  for _ in $(seq 1 120); do
    click 320 240 2
    sky="$(brightness 220 310 100 50)"
    [ "${sky:-255}" -lt 100 ] && break
  done
  shot menu
  echo "main menu: brightness $sky below the mode buttons"
  [ "${sky:-255}" -lt 100 ] || fail "no main menu over the night sky (brightness $sky)"
  # The "Mode" menu's normal-game button opens the map on its paper.
  click 319 277 4
  shot map
  paper=0
  for _ in $(seq 1 240); do
    paper="$(brightness 220 310 100 50)"
    [ "${paper:-0}" -gt 150 ] && break
    sleep 0.5
  done
  echo "normal game: brightness $paper in the same area"
  [ "${paper:-0}" -gt 150 ] || fail "no map of the normal game (brightness $paper)"
  # A click cuts the map's display short; then the level starts with the
  # help pages up, closed by their close button.
  click 410 240 6
  shot help
  click 409 408 3
  shot level
  # The sidebar's quit button, then "yes" to the question.
  click 89 407 2
  shot question
  click 335 290 2
fi

# The game ends by itself after "yes"; give it a moment, then close it as a
# window manager would so that a stuck run still saves and ends.
for _ in $(seq 1 600); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$game" 2>/dev/null; then
  fail "the game did not end after its quit question was answered"
  "$window_tool" close Quorvel
fi
wait "$game"
code=$?

cat "$work/stderr.txt" >&2
[ $code -eq 0 ] || fail "the game ended with status $code"
# Every error box leaves one "Error: ..." line on stderr.
if grep -q '^Error: ' "$work/stderr.txt"; then
  fail "the game showed an error box"
fi
key="$work/settings/Software/Dorrowby/Quorvel"
for value in highScoresNormal highScoresBreakout musicVolume soundVolume fullScreen \
  highestLevelNormal highestLevelBreakout beatAceNormal beatAceBreakout gotAllGemsNormal \
  gotAllGemsBreakout tooltip; do
  [ -f "$key/$value" ] || fail "the game did not save \"$value\" on the way out"
done
for n in 01 06; do
  [ -f "$XDG_DATA_HOME/Quorvel/signature$n.png" ] || fail "no signature$n.png in the user's folder"
done
exit $status
