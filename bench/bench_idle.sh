#!/usr/bin/env bash
# CPU cost of the game sitting on its menu screen: runs the real program on a
# virtual X display, lets the loading end, then reads the program's own CPU
# time (user + system, from /proc) over 20 seconds in which nothing happens.
# Prints each run and the median as a share of one core.
# Usage: bench/bench_idle.sh [BUILD_FOLDER] [RUNS]   (defaults: build 3)
set -u
build="$(cd "${1:-build}" && pwd)" || exit 1
runs="${2:-3}"
settle=6
span=20
if [ "${QUORVEL_BENCH_INSIDE:-}" != 1 ]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed" >&2; exit 1; }
  [ -f "$build/data/Quorvel.bin" ] || { echo "no data in $build/data (build quorvel_data)" >&2; exit 1; }
  export QUORVEL_BENCH_INSIDE=1
  # -noreset: a server that resets when its last client leaves refuses the
  # next one for a moment.
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$build" "$runs"
fi

unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# shellcheck source=bench/scratch_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/scratch_folder.sh"
ticks="$(getconf CLK_TCK)"

# User + system time of a process in clock ticks (fields 14 and 15; the name
# in field 2 has no spaces here).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

echo "idle on the menu screen: ${span} s after ${settle} s of start-up, ${runs} runs"
results=()
for run in $(seq 1 "$runs"); do
  (cd "$build/data" && exec "$build/quorvel" 2>"$work/stderr.txt") &
  game=$!
  sleep "$settle"
  if [ ! -r "/proc/$game/stat" ]; then
    echo "the game ended during start-up:" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
  before="$(cpu_ticks "$game")"
  sleep "$span"
  after="$(cpu_ticks "$game")"
  kill "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  share="$(awk -v t=$((after - before)) -v hz="$ticks" -v s="$span" \
    'BEGIN { printf "%.2f", 100 * t / hz / s }')"
  echo "  run $run: $((after - before)) ticks of 1/${ticks} s, ${share}% of one core"
  results+=("$share")
done
median="$(printf '%s\n' "${results[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
echo "  median ${median}% of one core (goal 2%)"
