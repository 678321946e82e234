# shellcheck shell=bash disable=SC2154
# Sourced by the scripts that play the real game on a virtual X display
# (after game_on_display.sh): clicks on the game's window and looks at its
# picture. The script sets "window" (the game's X window) and "window_tool"
# (the tests' game_window_tool) first.
#
# Menus ignore input while they slide in, and a loaded machine runs the
# game's steps slowly, so a click may come too early and be lost: a step
# that must land uses click_until, which waits for what it clicks on and
# clicks again until the step has happened.

# Sets "window" to the game's window (the one titled exactly "Quorvel")
# once it appears, or to nothing after five minutes.
find_game_window() {
  window=""
  for _ in $(seq 1 1500); do
    window="$(xdotool search --name '^Quorvel$' 2>/dev/null | head -n 1)"
    [ -n "$window" ] && break
    sleep 0.2
  done
}

# Sets X, Y, WIDTH and HEIGHT to where the game's picture lies on the
# screen; fails (and sets nothing) once the window is gone.
place() {
  local geometry
  geometry="$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  geometry="$(grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$' <<<"$geometry")"
  [ "$(wc -l <<<"$geometry")" -eq 4 ] || return 1
  eval "$geometry"
}

# A left click at a point of the game's 640 by 480 picture, then a pause
# (seconds, default 1).
click() {
  xdotool mousemove --window "$window" "$1" "$2" 2>/dev/null
  sleep 0.3
  xdotool click 1 2>/dev/null
  sleep "${3:-1}"
}

# Prints the mean brightness (0 to 255) of an area of the game's picture;
# prints nothing and fails once the window is gone.
brightness() {
  local X Y WIDTH HEIGHT
  place || return 1
  "$window_tool" brightness $((X + $1)) $((Y + $2)) "$3" "$4"
}

# True when the area (x y width height) is darker than the limit, or
# brighter than it; false when the window is gone.
darker_than() {
  local limit="$1" level
  shift
  level="$(brightness "$@")" && [ -n "$level" ] && [ "$level" -lt "$limit" ]
}
brighter_than() {
  local limit="$1" level
  shift
  level="$(brightness "$@")" && [ -n "$level" ] && [ "$level" -gt "$limit" ]
}

# Saves the game's picture as SHOT_FOLDER/NAME.png when the script was given
# a folder ("shots"); fails when the window is gone.
shot() {
  [ -n "${shots:-}" ] || return 0
  local X Y WIDTH HEIGHT
  place || return 1
  "$window_tool" shot "$shots/$1.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
}

# click_until SECONDS DONE X Y READY [X Y READY ...]
# Clicks at the first point (X, Y) whose command READY holds, at most once
# every few seconds, until the command DONE holds. Fails when DONE has not
# held within SECONDS, or at once when the window is gone. DONE and READY
# are names of functions (or commands) without arguments.
click_until() {
  local seconds="$1" done="$2"
  shift 2
  local end=$((SECONDS + seconds)) next=0 spot X Y WIDTH HEIGHT
  while [ "$SECONDS" -lt "$end" ]; do
    "$done" && return 0
    place || break
    if [ "$SECONDS" -ge "$next" ]; then
      for ((spot = 1; spot + 2 <= $#; spot += 3)); do
        if "${@:spot+2:1}"; then
          click "${@:spot:1}" "${@:spot+1:1}" 0.5
          next=$((SECONDS + 3))
          continue 2
        fi
      done
    fi
    sleep 0.5
  done
  "$done"
}

# What the steps wait for, by the mean brightness of areas of the picture.
# The menu: the night sky below the mode buttons, and the normal-game
# button standing there (its caption brighter than the sky under it).
night_sky() { darker_than 100 220 310 100 50; }
mode_button_shown() {
  local caption sky
  night_sky || return 1
  caption="$(brightness 300 262 40 30)" && sky="$(brightness 300 330 40 30)" &&
    [ -n "$caption" ] && [ -n "$sky" ] && [ "$caption" -gt $((sky + 20)) ]
}
# A blocking dialog darkens the scene, the sidebar's buttons with it.
scene_darkened() { darker_than 140 30 330 110 28; }
scene_lit() { brighter_than 140 30 330 110 28; }
# Neither the menu nor a dialog: the attract preview, the map, or the
# wipes between them, which a click ends or cuts short.
elsewhere() { ! night_sky && scene_lit; }
always() { true; }

# A picture of the game's window for the shot folder, when one was given
# (the script defines fail).
picture() {
  shot "$1" || fail "no picture of $1: the game's window is gone"
}
