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
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
if [[ $# -gt 0 && "$1" != --* ]]; then
    build="$1"
    shift
fi
offset="$(printf '0.%04d' $((RANDOM % 10000)))"
jobs="$(nproc)"
modes="normal breakout"
levels="0 102"
directions=256
seeds=1,2,3,4
while [[ $# -gt 0 ]]; do
    case "$1" in
        --offset) offset="$2"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        --modes) modes="$2"; shift 2 ;;
        --levels) levels="$2"; shift 2 ;;
        --directions) directions="$2"; shift 2 ;;
        --seeds) seeds="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
player="$build/tests/quorvel_autoplay"
if [[ ! -x "$player" ]]; then
    echo "no automated player in $build: build the target quorvel_autoplay first" >&2
    exit 2
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# One job per level and mode, each writing its rows.
run() {
    "$player" "$build/data" "$1" --launch-alone "$2" "$2" --launch-offset "$offset" \
        --launch-directions "$directions" --launch-seeds "$seeds" >"$work/$1.$2.rows" 2>/dev/null
}
export -f run
export player build offset work directions seeds
for mode in $modes; do
    for level in $(seq $levels); do
        echo "$mode $level"
    done
done | xargs -P "$jobs" -n 2 bash -c 'run "$@"' _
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
