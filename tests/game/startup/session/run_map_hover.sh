#!/usr/bin/env bash
# Plays the real game program on a virtual X display: with a level already
# reached, the "Mode" menu's normal-game button opens the map for choosing
# a level. The pointer then moves, with no button pressed, onto the first
# level's node: the map's caption (the level's number and first line, over
# the map) must show; moved off the node, the caption must go again.
# Exit 77 (skipped) when this machine has no xvfb-run or no xdotool.
# Usage: run_map_hover.sh PROGRAM DATA_FOLDER WINDOW_TOOL WORK_FOLDER [SHOT_FOLDER]
# With SHOT_FOLDER, pictures of the window are saved there (map.png,
# hover.png, left.png, and failure.png at a step that never happened).
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../game_on_display.sh
. "$here/../../game_on_display.sh"
game_session_on_display "${BASH_SOURCE[0]}" "$@"

# A player who has reached the fourth level: the map lets them choose.
key="$work/settings/Software/Dorrowby/Quorvel"
mkdir -p "$key" && printf 3 >"$key/highestLevelNormal"

cd "$data" || exit 1
timeout 600 "$program" 2>"$work/stderr.txt" &
game=$!
status=0

# shellcheck source=../../window_clicks.sh
. "$here/../../window_clicks.sh"
find_game_window

# The map's caption lies centred on x 410 at y 53; the first level's node
# at (236, 124); nothing of the map answers the pointer at (560, 420).
caption_area() { brightness 330 45 160 18; }
node_x=236 node_y=124 off_x=560 off_y=420

map_frame() { elsewhere && darker_than 150 203 150 4 250; }
# A wipe passing over the screen may show the frame's dark for a moment.
map_shown() { map_frame && sleep 1 && map_frame && sleep 1 && map_frame; }
preview_shown() { elsewhere && brighter_than 150 203 150 4 250; }

point_at() {
  xdotool mousemove --window "$window" "$1" "$2" 2>/dev/null
}
# The caption area's brightness once it has settled: two readings half a
# second apart within one step of each other (a wipe or a caption still
# rolling in changes it more), or the last reading after two minutes. The
# game's steps may be slow on a busy machine.
settled_caption() {
  local last=-100 now _
  for _ in $(seq 1 240); do
    sleep 0.5
    now="$(caption_area)" || return 1
    [ $((now - last)) -le 1 ] && [ $((last - now)) -le 1 ] && break
    last="$now"
  done
  echo "$now"
}

play() {
  if ! click_until 300 night_sky 320 240 always; then
    picture failure
    fail "the main menu never showed"
    return
  fi
  # The map for choosing: neither the menu's night sky nor a dialog, and
  # the map's dark frame on the left of the play field. It waits for a
  # choice, so the wipe that opens it is given time to end. On a slow
  # machine the menu may have given way to the attract preview first: a
  # click where the map has only its title ends the preview.
  if ! click_until 300 map_shown 319 277 mode_button_shown 410 20 preview_shown; then
    picture failure
    fail "the map never showed"
    return
  fi
  point_at "$off_x" "$off_y"
  local empty hovered left
  empty="$(settled_caption)" || { fail "the window went away"; return; }
  picture map
  # Onto the node, no button held.
  point_at "$node_x" "$node_y"
  hovered="$(settled_caption)" || { fail "the window went away"; return; }
  picture hover
  point_at "$off_x" "$off_y"
  left="$(settled_caption)" || { fail "the window went away"; return; }
  picture left
  echo "caption area brightness: $empty before, $hovered over the node, $left after leaving"
  # The caption is dark text over the map's paper.
  [ "$hovered" -lt $((empty - 3)) ] ||
    fail "no caption over the map while the pointer rests on a level's node"
  [ "$left" -gt $((hovered + 3)) ] ||
    fail "the caption stays after the pointer has left the node"
}

if [ -z "$window" ]; then
  fail "the game's window never appeared"
else
  play
fi

"$window_tool" close Quorvel
for _ in $(seq 1 600); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$game" 2>/dev/null && kill "$game"
wait "$game"
if grep -q '^Error: ' "$work/stderr.txt"; then
  cat "$work/stderr.txt" >&2
  fail "the game showed an error box"
fi
exit $status
