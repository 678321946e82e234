#!/usr/bin/env bash
# Fails when a layer includes one above it. The layers point one way:
# platform <- engine <- world <- game, and portal <- game; the movie library
# and the ads library stand apart on platform.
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
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  done < <(find "$root/$layer" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0 | sort -z)
done

if [ "$found" -ne 0 ]; then
  echo "A layer includes one above it (see above)." >&2
  exit 1
fi
exit 0
