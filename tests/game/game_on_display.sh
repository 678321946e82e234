# Sourced by the scripts that run the real game program on a virtual X
# display. Usage, at the top of such a script:
#   . game_on_display.sh
#   game_on_display "${BASH_SOURCE[0]}" DATA_FOLDER WORK_FOLDER [TOOL...] -- "$@"
# Outside xvfb-run it checks that xvfb-run and the tools exist (exit 77,
# skipped, when one is missing) and that the data folder was built, makes the
# work folder fresh (runtime, settings, data-home) and runs the script again
# under xvfb-run. Inside it points the game at a real window without sound
# and at the work folder's private folders, then returns.
game_on_display() {
  local script="$1" data="$2" work="$3"
  shift 3
  local tools=(xvfb-run xdpyinfo)
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    tools+=("$1")
    shift
  done
  shift
  if [ "${QUORVEL_ON_DISPLAY:-}" != 1 ]; then
    local tool
    for tool in "${tools[@]}"; do
      if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: $(basename "$script") skipped"
        exit 77
      fi
    done
    if [ ! -f "$data/Quorvel.bin" ]; then
      echo "no data folder at $data (build the target quorvel_data)" >&2
      exit 1
    fi
    rm -rf "$work" && mkdir -p "$work/runtime" "$work/settings" "$work/data-home" &&
      chmod 700 "$work/runtime"
    export QUORVEL_ON_DISPLAY=1
    # Each run starts its search for a free display at a number of its own:
    # the server of the test before may still be going away at the first.
    # -noreset: the server must not reset when its last client leaves (the
    # wait below, or SDL probing the display), or the next open lands in the
    # reset and fails.
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1024x768x24 -noreset" bash "$script" "$@"
  fi
  # The X server may take a moment to accept its first clients on a busy
  # machine: wait for it (up to two minutes) rather than fail on the first try.
  local _
  for _ in $(seq 1 600); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.2
  done
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "the virtual display $DISPLAY never answered" >&2
    exit 1
  fi
  # A real window, not the dummy driver the other tests use; no sound device.
  unset SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=dummy
  export QUORVEL_RUNTIME_DIR="$work/runtime"
  export QUORVEL_SETTINGS_DIR="$work/settings"
  export XDG_DATA_HOME="$work/data-home"
  local support
  support="$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$support/x11_leaks.supp"
}

# For the scripts that play a session through xdotool, whose arguments are
# PROGRAM DATA_FOLDER WINDOW_TOOL WORK_FOLDER [SHOT_FOLDER]: sets program,
# data, window_tool, work and shots (absolute, since the game runs in the
# data folder) and goes on display as above. Usage:
#   game_session_on_display "${BASH_SOURCE[0]}" "$@"
game_session_on_display() {
  local script="$1"
  shift
  program="${1:?program}"
  data="${2:?data folder}"
  window_tool="${3:?window tool}"
  work="${4:?work folder}"
  shots="${5:-}"
  program="$(absolute_path "$program")"
  window_tool="$(absolute_path "$window_tool")"
  work="$(absolute_path "$work")"
  [ -n "$shots" ] && shots="$(cd "$shots" && pwd)"
  game_on_display "$script" "$data" "$work" xdotool -- "$@"
}

absolute_path() { [ -z "$1" ] || echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }

# A step that went wrong: said, and the script's status set to fail.
fail() {
  echo "$*" >&2
  status=1
}
