#!/usr/bin/env bash
# Fails when a layer includes one above it. The layers point one way:
# platform <- engine <- world <- game, and portal <- game; the movie library
# and the ads library stand apart on platform. Inside the engine the
# sub-folders point one way too: core <- files <- gfx, sound <- text <- fx <-
# ui <- the App (the engine's own folder). Of the App's folder, sub-folders
# may include only the shared headers, which themselves include no more than
# core.
# Usage: check_layers.sh SOURCE_ROOT
set -u
root="${1:?source root}"

# folder: the folders whose headers it may include besides its own
allowed() {
  case "$1" in
    platform) echo "platform" ;;
    engine) echo "platform engine" ;;
    world) echo "platform engine world" ;;
    portal/tovimar) echo "platform portal/tovimar" ;;
    portal) echo "platform engine portal" ;;
    game) echo "platform engine world portal game" ;;
    reelpane) echo "platform reelpane" ;;
  esac
}

# Sets rank to that of an engine sub-folder (nothing for one without a
# place); a folder includes only its own and lower ranks (gfx and sound share one and may not include each other).
engine_rank() {
  case "$1" in
    core) rank=0 ;;
    files) rank=1 ;;
    gfx | sound) rank=2 ;;
    text) rank=3 ;;
    fx) rank=4 ;;
    ui) rank=5 ;;
    *) rank="" ;;
  esac
}
# Headers of the App's folder that every engine folder may use.
engine_shared=" input_event.h shell_link.h "

# Sets why to the reason the engine file (path below engine/) may not
# include the engine header (path below engine/), or to nothing when it may.
# It sets a variable rather than printing: no subshell per include line.
engine_refusal() {
  local from="$1" to="$2" own="" other="" mine theirs
  why=""
  [[ "$from" == */* ]] && own="${from%%/*}"
  [[ "$to" == */* ]] && other="${to%%/*}"
  if [ -z "$own" ]; then
    # The App's folder: anything below, but its shared headers stay on core.
    if [[ "$engine_shared" == *" $from "* && -n "$other" && "$other" != core ]]; then
      why="the shared header $from may include only core"
    fi
    return
  fi
  engine_rank "$own"
  mine="$rank"
  if [ -z "$mine" ]; then
    why="engine/$own has no place among the engine's sub-folders"
  elif [ -z "$other" ]; then
    [[ "$engine_shared" == *" $to "* ]] || why="engine/$own may not include the App's $to"
  elif [ "$other" != "$own" ]; then
    engine_rank "$other"
    theirs="$rank"
    if [ -z "$theirs" ] || [ "$theirs" -ge "$mine" ]; then
      why="engine/$own may not include engine/$other"
    fi
  fi
}

found=0
for layer in platform engine world portal game reelpane; do
  [ -d "$root/$layer" ] || continue
  while IFS= read -r -d '' file; do
    rel="${file#"$root"/}"
    own="$layer"
    [[ "$rel" == portal/tovimar/* ]] && own="portal/tovimar"
    ok="$(allowed "$own")"
    # Matched in the shell, without a process per include line: the check
    # runs on every build.
    while IFS= read -r hit; do
      [[ "$hit" =~ ^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
      target="${BASH_REMATCH[2]}"
      top="${target%%/*}"
      [[ "$target" == portal/tovimar/* ]] && top="portal/tovimar"
      case "$top" in
        platform|engine|world|portal|portal/tovimar|game|reelpane) ;;
        *) continue ;;
      esac
      if [[ " $ok " != *" $top "* ]]; then
        echo "$rel:${BASH_REMATCH[1]}: $own may not include $target"
        found=1
      elif [ "$own" = engine ] && [ "$top" = engine ]; then
        engine_refusal "${rel#engine/}" "${target#engine/}"
        if [ -n "$why" ]; then
          echo "$rel:${BASH_REMATCH[1]}: $why"
          found=1
        fi
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  done < <(find "$root/$layer" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z)
done

if [ "$found" -ne 0 ]; then
  echo "A layer includes one above it (see above)." >&2
  exit 1
fi
exit 0
