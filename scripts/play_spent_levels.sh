#!/usr/bin/env bash
# Plays every level of both modes that holds a source of an explosion (a
# bomb or super-bomb inkwell, a powder keg, a firecracker) with every such
# source spent where it stands before the launch: each bomb handed to the
# waiting ball goes off at the start, each keg and firecracker is set off
# in place. Since every piece a win needs comes back some seconds after it
# is spent, the automated player must still win each of them within the
# game's three lives, by its own search for that (--spend-explosives), at
# every world seed of the list. Prints a table per mode (as
# scripts/play_all_levels.sh does) and fails when a level is not won at some
# seed. CI plays a few such levels drawn at random, at world seeds drawn too.
# Usage: scripts/play_spent_levels.sh [BUILD_FOLDER] [--world-seeds LIST] [--jobs N]
#                                     [--keep FOLDER] [PLAYER ARGUMENTS...]
#   BUILD_FOLDER   a configured and built build folder (default: build)
#   --world-seeds  comma-separated world seeds (default: four drawn at random
#                  on each run, printed so that the list replays them)
#   --jobs         runs at once (default: the number of cores)
#   --keep         keep each mode's and seed's own table there (MODE.SEED.txt)
#   other arguments go to quorvel_autoplay (--strokes, --attempts N, ...)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/lib/level_runs.sh"
take_build "$here/build" "$@"
seeds="" jobs=$(nproc) keep=""
take_options "--world-seeds=seeds --jobs=jobs --keep=keep" "${given[@]}"
if [[ -z "$seeds" ]]; then
    seeds=$(random_seeds)
    echo "world seeds $seeds (replay with --world-seeds $seeds)"
fi
args=("${rest[@]}")
start_run "$build" "$seeds" "$keep" || exit 2
mkdir -p "$out"
play_levels "$build" "$out" "$seeds" "$jobs" --spend-explosives "${args[@]}"
status=0
for mode in normal breakout; do
    seed_table "$out" "$mode" "$seeds" "$mode, every explosive spent before the launch" || status=1
    echo
done
exit $status
