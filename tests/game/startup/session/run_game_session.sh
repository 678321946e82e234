#!/usr/bin/env bash
# Plays the real game program on a virtual X display with a script of mouse
# clicks: it starts from the data folder, loads, shows its menu, begins a
# normal game from the "Mode" menu, and is quit through the sidebar's quit
# button and the question that follows. Then it must have ended with status
# 0, shown no error box, and saved its settings and signature pictures.
# Exit 77 (skipped) when this machine has no xvfb-run or no xdotool.
# Usage: run_game_session.sh PROGRAM DATA_FOLDER WINDOW_TOOL WORK_FOLDER [SHOT_FOLDER]
# With SHOT_FOLDER, pictures of the game's window are saved there at each
# step reached (menu.png, help.png, level.png, question.png), and
# failure.png at a step that never happened.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../game_on_display.sh
. "$here/../../game_on_display.sh"
game_session_on_display "${BASH_SOURCE[0]}" "$@"

cd "$data" || exit 1
timeout 900 "$program" 2>"$work/stderr.txt" &
game=$!
status=0

# shellcheck source=../../window_clicks.sh
. "$here/../../window_clicks.sh"
find_game_window

# After "yes" the window goes first, and the process ends once it has
# saved (later under a sanitizer): either means the question was answered;
# the wait below checks that the process ends.
game_leaving() { ! kill -0 "$game" 2>/dev/null || ! place; }


# Each step clicks until it has happened; a step that never happens is a
# failure and ends the playing (the game is closed below).
step() {
  local name="$1"
  shift
  click_until "$@" && return 0
  picture failure
  fail "$name never happened"
  return 1
}

play() {
  # Loading, then the attract preview; a click there leads to the menu,
  # which shows the night sky below the mode buttons.
  step "the main menu" 300 night_sky 320 240 always || return
  picture menu
  echo "main menu: brightness $(brightness 220 310 100 50) below the mode buttons"
  # The "Mode" menu's normal-game button opens the map, and the map passes
  # on to the first level, whose help pages come up over the darkened
  # scene. The menu takes no click while it is still sliding in, and a
  # menu left alone runs the attract preview again: click the button while
  # it stands there, and elsewhere (ending the preview, cutting the map
  # short) otherwise.
  step "the normal game's first level" 300 scene_darkened \
    319 277 mode_button_shown 410 240 elsewhere || return
  picture help
  echo "the first level's help: brightness $(brightness 30 330 110 28) on the sidebar"
  # The help pages' close button, the sidebar's quit button, then "yes" to
  # the question.
  step "the level" 120 scene_lit 409 408 scene_darkened || return
  picture level
  step "the quit question" 120 scene_darkened 89 407 scene_lit || return
  picture question
  step 'the end after "yes"' 120 game_leaving 335 290 scene_darkened
}

if [ -z "$window" ]; then
  fail "the game's window never appeared"
else
  play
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
