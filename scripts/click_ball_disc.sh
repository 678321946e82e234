#!/usr/bin/env bash
# A lone click on the waiting ball, or beside it where its ink dot still
# pushes the ball (16 pixels from its centre), launches the ball up one of two
# diagonals. This script checks that on every level of both modes, the ball
# then left alone, in one of two ways.
#
# By default it clicks every pixel of the ball's drawn disc (197) and beside
# it out to a pixel past the dot's reach (704 more, 17 pixels from the
# centre) at world seeds drawn at random on each run (printed;
# --world-seeds S,S,... replays them), and checks the goals of a click: a
# click whose dot reaches the ball does not lose it within 3 seconds and
# sends it out of the band of 3 world units around its start's row within 10
# seconds; a click whose dot does not reach it leaves it waiting. Prints a
# line per level and one per pixel that misses; fails when any pixel misses.
# About 55 million fixed steps at one world seed: run by hand, not in CI.
#
# With --launch-seeds N it measures instead how often each of the two
# launches (up-left, up-right) wins a level alone within 3,000 steps, over N
# world seeds drawn at random on each run (or the comma-separated seeds
# given), and prints per level the share of seeds each launch wins, the
# seeds it wins at, and the levels over the limits: 25% of the seeds on the
# first ten levels of a mode, 5% after them. Fails when a level is over.
#
# Levels run in parallel (the content test ball_click_test.cpp plays a
# sample of both).
# Usage: scripts/click_ball_disc.sh [BUILD_FOLDER] [--world-seeds S,S,...] [--jobs N]
#            [--modes "normal breakout"] [--levels "FIRST LAST"]
#        scripts/click_ball_disc.sh [BUILD_FOLDER] --launch-seeds N|S,S,... [--jobs N]
#            [--modes "normal breakout"] [--levels "FIRST LAST"]
#   BUILD_FOLDER  a configured and built build folder (default: build)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/lib/level_runs.sh"
take_build "$here/build" "$@"
seeds="$((RANDOM * 32768 + RANDOM + 1))"
jobs="$(nproc)" modes="normal breakout" levels="" launch_seeds=""
take_options "--world-seeds=seeds --jobs=jobs --modes=modes --levels=levels
    --launch-seeds=launch_seeds" "${given[@]}"

# N seeds drawn from the whole range but 0, comma-separated.
draw_seeds() {
    local n="$1" list="" k seed
    for ((k = 0; k < n; ++k)); do
        seed=$(((RANDOM * 32768 + RANDOM) * 4 + RANDOM % 4))
        list+="${list:+,}$((seed > 0 ? seed : 1))"
    done
    echo "$list"
}

# Adds a job per level of each mode to the job list, each playing the two
# launches at every seed given: its one line in WORK/launches.MODE.LEVEL.
add_launch_jobs() {
    local mode level range
    for mode in $modes; do
        range=$(level_range "$build" "$mode" "$levels") || return 1
        # shellcheck disable=SC2086 # the levels are "FIRST LAST"
        for level in $(seq $range); do
            printf '%q %q %q %d %d --click-launches --click-seeds %q 2>/dev/null >%q\n' \
                "$player" "$build/data" "$mode" "$level" "$level" "$1" \
                "$work/launches.$mode.$(printf %04d "$level")" >>"$work/jobs"
        done
    done
}

if [[ -n "$launch_seeds" ]]; then
    [[ "$launch_seeds" == *,* ]] || launch_seeds="$(draw_seeds "$launch_seeds")"
    start_level_jobs "$build" "$launch_seeds" || exit 2
    add_launch_jobs "$launch_seeds" || exit 2
    count=$(seed_list "$launch_seeds" | wc -l)
    echo "## The two launches of a click, each alone, at $count world seeds drawn at random"
    echo "(replay with --launch-seeds $launch_seeds)"
    echo
    run_parallel "$work/jobs" "$jobs"
    status=0
    for mode in $modes; do
        cat "$work/launches.$mode".*
        over=$(cat "$work/launches.$mode".* | grep ", over the limit" | awk '{ print $2 }' |
            paste -sd, -)
        played=$(cat "$work/launches.$mode".* | grep -c " world seeds, ")
        echo "- $mode: levels over the limits: ${over:-none} (of $played levels)"
        echo
        [[ -z "$over" ]] || status=1
    done
    exit $status
fi

start_level_jobs "$build" "$seeds" || exit 2
add_level_jobs "$build" "$seeds" "$modes" "$levels" --click-disc || exit 2
echo "## Clicks on every pixel of the waiting ball and beside it (world seeds $seeds; replay" \
    "with --world-seeds $seeds)"
run_level_jobs "$jobs"
levels_played=$(<"$work/all" grep -c " pixels (")
levels_missing=$(<"$work/all" grep " pixels (" | grep -vc ": 0 of ")
pixels_missing=$(<"$work/all" grep -c "^  (")
echo
echo "- $levels_missing of $levels_played level plays have a pixel that misses;" \
    "$pixels_missing pixel clicks miss in all"
((levels_missing == 0))
