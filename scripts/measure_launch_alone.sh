#!/usr/bin/env bash
# Measures what every level of both modes gives away to a ball launched and
# left alone: 256 evenly spaced launch directions, all turned by an offset
# drawn at random on each run (printed; --offset X replays it, 0 <= X < 1 in
# steps between two directions), and a click on the ball's centre, at world
# seeds 1 to 4; each direction also played launching every ball and never
# steering. The levels run in parallel over the cores. Prints Markdown: per
# level the worst seed's share of launches won alone, the levels over the
# goals, and what launching every ball wins. Fails when a level misses a goal.
# Usage: scripts/measure_launch_alone.sh [BUILD_FOLDER] [--offset X] [--jobs N]
#            [--modes "normal breakout"] [--levels "FIRST LAST"]
#            [--directions N] [--seeds S,S,...]   (a quicker look while designing)
#   BUILD_FOLDER  a configured and built build folder (default: build)
#   --levels      the levels of each mode played (default: every one)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/lib/level_runs.sh"
take_build "$here/build" "$@"
offset="$(printf '0.%04d' $((RANDOM % 10000)))"
jobs="$(nproc)" modes="normal breakout" levels="" directions=256 seeds=1,2,3,4
take_options "--offset=offset --jobs=jobs --modes=modes --levels=levels --directions=directions
    --seeds=seeds" "${given[@]}"
start_level_jobs "$build" "$seeds" || exit 2
# One job per level and mode, each writing its rows.
for mode in $modes; do
    range=$(level_range "$build" "$mode" "$levels") || exit 2
    # shellcheck disable=SC2086 # the levels are "FIRST LAST"
    for level in $(seq $range); do
        printf '%q %q %q --launch-alone %d %d --launch-offset %q --launch-directions %d' \
            "$player" "$build/data" "$mode" "$level" "$level" "$offset" "$directions" >>"$work/jobs"
        printf ' --launch-seeds %q >%q 2>/dev/null\n' "$seeds" "$work/$mode.$level.rows" >>"$work/jobs"
    done
done
run_parallel "$work/jobs" "$jobs"
echo "## The launch alone ($directions directions, world seeds $seeds, offset $offset of a" \
    "direction's step; replay with --offset $offset)"
status=0
for mode in $modes; do
    echo
    cat "$work/$mode".*.rows | "$player" --launch-report "$mode" >"$work/$mode.md"
    cat "$work/$mode.md"
    grep -q "^- Every goal met: yes" "$work/$mode.md" || status=1
done
exit $status
