#!/usr/bin/env bash
# Clicks the waiting balls of every level of both modes whenever the click
# comes: each of the two diagonals a click on the ball sends it up, the
# first ball after a wait, the second as soon as it waits, the third after
# a wait (waits of 0 to 5 s drawn per level from a draw), every ball left
# alone until it is lost, at world seeds drawn at random on each run
# (printed; --world-seeds S,S,... and --draw D replay them). Checks that no
# ball is lost within 3 s of its click (5 s on the first ten levels of a
# mode). Six plays a level at each seed: run by hand, not in CI (the
# content test click_timing_test.cpp plays a sample). Levels run in
# parallel. Prints a line per level; fails when any ball is lost too soon.
# Usage: scripts/click_timing.sh [BUILD_FOLDER] [--world-seeds S,S,...] [--draw D]
#            [--jobs N] [--modes "normal breakout"] [--levels "FIRST LAST"]
#   BUILD_FOLDER  a configured and built build folder (default: build)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/lib/level_runs.sh"
take_build "$here/build" "$@"
seeds="$((RANDOM * 32768 + RANDOM + 1)),$((RANDOM * 32768 + RANDOM + 1))"
draw="$((RANDOM * 32768 + RANDOM + 1))"
jobs="$(nproc)" modes="normal breakout" levels=""
take_options "--world-seeds=seeds --draw=draw --jobs=jobs --modes=modes --levels=levels" \
    "${given[@]}"
start_level_jobs "$build" "$seeds" || exit 2
[[ "$draw" =~ ^[0-9]+$ ]] || {
    echo "not a draw: '$draw'" >&2
    exit 2
}
add_level_jobs "$build" "$seeds" "$modes" "$levels" --click-timing --draw "$draw" || exit 2
echo "## Clicks on the waiting balls whenever they come (world seeds $seeds, draw $draw;" \
    "replay with --world-seeds $seeds --draw $draw)"
run_level_jobs "$jobs"
plays=$(<"$work/all" grep -c " new balls: ")
missing=$(<"$work/all" grep " new balls: " | grep -vc ": fair$")
clicks=$(<"$work/all" sed -n 's/.*: \([0-9]*\) clicks, .*/\1/p' | paste -sd+ | bc)
new_balls=$(<"$work/all" sed -n 's/.* \([0-9]*\) new balls: .*/\1/p' | paste -sd+ | bc)
lost=$(<"$work/all" grep " new balls: " | grep -o " lost [0-9.]* s after" | wc -l)
echo
echo "- $missing of $plays level plays lose a clicked ball too soon; $lost of ${clicks:-0}" \
    "clicks (${new_balls:-0} on new balls) lose it"
((missing == 0))
