#!/usr/bin/env bash
# Plays every level of both modes with the automated player at each world
# seed of a list (the seed of the world's random numbers, which the game
# takes from the clock), runs spread over the cores, and prints a table per
# mode: level, won or not at each world seed, fixed steps and balls lost at
# each, and the level file; then a line per mode and seed with the levels
# won, balls lost and attempts. A level counts as won only when the player
# wins it within the game's three lives. Then plays every level of both
# modes that holds a monster to beat each monster before winning, with the
# player's own search for that (--monsters; the table also names the monster
# kind and how many were beaten at each seed).
# Fails when a level is not won at some seed, or a monster level not won
# with every monster beaten.
# Usage: scripts/play_all_levels.sh [BUILD_FOLDER] [--world-seeds LIST] [--jobs N]
#                                   [--keep FOLDER] [PLAYER ARGUMENTS...]
#   BUILD_FOLDER   a configured and built build folder (default: build)
#   --world-seeds  comma-separated world seeds (default: 1), e.g. 1,2,3,4
#   --jobs         runs at once (default: the number of cores)
#   --keep         keep each mode's and seed's own table there (MODE.SEED.txt,
#                  monsters/MODE.SEED.txt), with the strokes under --strokes
#   other arguments go to quorvel_autoplay (--strokes, --attempts N, ...)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/lib/level_runs.sh"
take_build "$here/build" "$@"
seeds=1 jobs=$(nproc) keep=""
take_options "--world-seeds=seeds --jobs=jobs --keep=keep" "${given[@]}"
args=("${rest[@]}")
start_run "$build" "$seeds" "$keep" || exit 2
mkdir -p "$out/monsters"
play_levels "$build" "$out" "$seeds" "$jobs" "${args[@]}"
play_levels "$build" "$out/monsters" "$seeds" "$jobs" --monsters "${args[@]}"
status=0
for mode in normal breakout; do
    seed_table "$out" "$mode" "$seeds" || status=1
    echo
done
for mode in normal breakout; do
    seed_table "$out/monsters" "$mode" "$seeds" "$mode, every monster beaten" || status=1
    echo
done
exit $status
