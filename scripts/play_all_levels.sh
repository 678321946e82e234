#!/usr/bin/env bash
# Plays every level of both modes with the automated player and prints a
# table (level, won or not, fixed steps, strokes, balls lost, lives left,
# attempts, seconds, and the level file), then a line per mode with the
# levels won, balls lost, attempts and seconds. A level counts as won only
# when the player wins it within the game's three lives. Then plays every
# level of both modes that holds a monster to beat each monster before
# winning (a table that names the monster kind and how many were beaten).
# Fails when a level is not won, or a monster level not won with every
# monster beaten.
# Usage: scripts/play_all_levels.sh [BUILD_FOLDER] [--strokes]
#   BUILD_FOLDER  a configured and built build folder (default: build)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true
player="$build/tests/quorvel_autoplay"
if [[ ! -x "$player" ]]; then
    echo "no automated player in $build: build the target quorvel_autoplay first" >&2
    exit 2
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
for mode in normal breakout; do
    echo "== $mode"
    "$player" "$build/data" "$mode" "$@" 2>/dev/null || status=1
done
for mode in normal breakout; do
    echo "== $mode, every monster beaten"
    "$player" "$build/data" "$mode" --monsters --attempts 240 --steps 6000 "$@" 2>/dev/null ||
        status=1
done
exit $status
