#!/usr/bin/env bash
# Clicks every pixel of the waiting ball's drawn disc (197 pixels) on every
# level of both modes, the ball then left alone, at world seeds drawn at
# random on each run (printed; --world-seeds S,S,... replays them), and
# checks the goals of a first click: the ball is not lost within 3 seconds,
# leaves the band of 3 world units around its start's row within 10 seconds,
# and does not win its level within 3,000 steps. About 130 million fixed
# steps at one world seed: run by hand, not in CI (the content test
# ball_click_test.cpp clicks a sample). Levels run in parallel. Prints a line
# per level and one per pixel that misses; fails when any pixel misses.
# Usage: scripts/click_ball_disc.sh [BUILD_FOLDER] [--world-seeds S,S,...] [--jobs N]
#            [--modes "normal breakout"] [--levels "FIRST LAST"]
#   BUILD_FOLDER  a configured and built build folder (default: build)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/lib/level_runs.sh"
take_build "$here/build" "$@"
seeds="$((RANDOM * 32768 + RANDOM + 1))"
jobs="$(nproc)" modes="normal breakout" levels=""
take_options "--world-seeds=seeds --jobs=jobs --modes=modes --levels=levels" "${given[@]}"
start_level_jobs "$build" "$seeds" || exit 2
add_level_jobs "$build" "$seeds" "$modes" "$levels" --click-disc || exit 2
echo "## Clicks on every pixel of the waiting ball (world seeds $seeds; replay with" \
    "--world-seeds $seeds)"
run_level_jobs "$jobs"
levels_played=$(<"$work/all" grep -c "pixels miss$")
levels_missing=$(<"$work/all" grep "pixels miss$" | grep -vc ": 0 of ")
pixels_missing=$(<"$work/all" grep -c "^  (")
echo
echo "- $levels_missing of $levels_played level plays have a pixel that misses;" \
    "$pixels_missing pixel clicks miss in all"
((levels_missing == 0))
