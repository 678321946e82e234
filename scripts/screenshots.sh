#!/usr/bin/env bash
# Makes the README's pictures: plays the built game on a virtual X display
# with a script of clicks and saves the main menu, the map, a level in play
# and the level's results into docs/. Run by hand after a build; not part of
# the tests. Needs xvfb-run and xdotool (./test.sh installs both).
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
program="$build/quorvel"
tool="$build/tests/game_window_tool"
data="$build/data"
docs="$here/docs"

if [ "${QUORVEL_SHOTS_INSIDE:-}" != 1 ]; then
  for needed in xvfb-run xdotool; do
    command -v "$needed" >/dev/null || { echo "$needed is needed" >&2; exit 1; }
  done
  for file in "$program" "$tool" "$data/Quorvel.bin"; do
    [ -e "$file" ] || { echo "missing $file: build first (targets quorvel, game_window_tool)" >&2; exit 1; }
  done
  export QUORVEL_SHOTS_INSIDE=1
  # -noreset: a server that resets when its last client leaves refuses the
  # next one for a moment.
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$build"
fi

# A private settings and data home, so that the pictures show a first run.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/settings" "$work/data-home"
chmod 700 "$work/runtime"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
export QUORVEL_RUNTIME_DIR="$work/runtime"
export QUORVEL_SETTINGS_DIR="$work/settings"
export XDG_DATA_HOME="$work/data-home"

cd "$data"
"$program" 2>"$work/stderr.txt" &
game=$!

window=""
for _ in $(seq 1 150); do
  window="$(xdotool search --name '^Quorvel$' 2>/dev/null | head -n 1)" && [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || { echo "the game's window never appeared" >&2; exit 1; }

click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.3
  xdotool click 1
  sleep "${3:-1}"
}

# The picture of the game's window, without the pointer's last position
# mattering: it is moved out of the way first when asked.
shot() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  "$tool" shot "$docs/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
  echo "docs/$1.png"
}

brightness() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  "$tool" brightness $((X + $1)) $((Y + $2)) "$3" "$4"
}

# The main menu over the night sky, once loading and the preview are past.
for _ in $(seq 1 30); do
  click 320 240 2
  [ "$(brightness 220 310 100 50)" -lt 100 ] && break
done
xdotool mousemove --window "$window" 300 200
sleep 1.5
shot main-menu

# The normal game's map, fully opened.
click 319 277 2.5
shot map

# Level 1: past the map's display and the help pages; the ball dropped,
# and at once a stroke under it that sends it up into the blocks.
click 410 240 6
click 409 408 2
xdotool mousemove --window "$window" 408 390 click 1 \
  mousemove --window "$window" 350 440 mousedown 1 sleep 0.05 \
  mousemove --window "$window" 380 440 sleep 0.05 mousemove --window "$window" 410 440 sleep 0.05 \
  mousemove --window "$window" 440 440 sleep 0.05 mousemove --window "$window" 470 440 sleep 0.05 \
  mouseup 1
sleep 3
shot level

# The ball breaks its way to the exit; the results slide in.
for _ in $(seq 1 120); do
  sleep 1
  # The results' panel is a light card in the middle of the darkened page.
  if [ "$(brightness 330 230 140 40)" -gt 200 ] && [ "$(brightness 200 60 40 40)" -lt 150 ]; then
    break
  fi
done
sleep 1.5
shot results

"$tool" close Quorvel || kill "$game"
wait "$game" || true
