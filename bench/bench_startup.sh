#!/usr/bin/env bash
# Start-up to the first frame that accepts input, with the real content,
# headless (dummy video and audio), or with "x11" in a real window on a
# virtual X display (xvfb-run): runs build/bench/bench_startup from the
# data folder several times, each a new process timed from just before its
# start. Prints each run, the median, and the loader's steps of the median run.
# Usage: bench/bench_startup.sh [BUILD_FOLDER] [RUNS] [x11]   (defaults: build 5)
set -u
build="$(cd "${1:-build}" && pwd)" || exit 1
runs="${2:-5}"
display="${3:-}"
if [ "$display" = x11 ] && [ "${QUORVEL_BENCH_INSIDE:-}" != 1 ]; then
  command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed" >&2; exit 1; }
  export QUORVEL_BENCH_INSIDE=1
  # -noreset: the server stays up between runs instead of resetting as each
  # run closes its last connection (a connection during the reset fails).
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$build" "$runs" x11
fi
[ -x "$build/bench/bench_startup" ] || { echo "build the bench_startup target first" >&2; exit 1; }
[ -f "$build/data/Quorvel.bin" ] || { echo "no data in $build/data (build quorvel_data)" >&2; exit 1; }
# shellcheck source=bench/scratch_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/scratch_folder.sh"

# The machine may be shared: the load beside the figures tells how far to
# trust them.
echo "start-up to the first frame that accepts input (${display:-headless}), ${runs} runs," \
  "$(nproc) cores for this process, load $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq 1 "$runs"); do
  (cd "$build/data" && exec "$build/bench/bench_startup" "$(date +%s%N)" $display) \
    >"$work/run$run.txt" 2>"$work/stderr$run.txt" || {
    echo "run $run failed:" >&2
    cat "$work/stderr$run.txt" >&2
    exit 1
  }
  echo "  run $run: $(awk '/^first-frame/ { print $2 }' "$work/run$run.txt") s"
done
median_run="$(for run in $(seq 1 "$runs"); do
  echo "$(awk '/^first-frame/ { print $2 }' "$work/run$run.txt") $run"
done | sort -n | awk '{ v[NR] = $2 } END { print v[int((NR + 1) / 2)] }')"
file="$work/run$median_run.txt"
echo "  median $(awk '/^first-frame/ { print $2 }' "$file") s (goal 0.5 s), load now $(cut -d' ' -f1-3 /proc/loadavg); where run $median_run spent it:"
awk '
  /^main/ { printf "    %-32s %6.3f s\n", "process start to main", $2; last = $2 }
  /^step/ { name = $3; for (i = 4; i <= NF; ++i) name = name " " $i
            printf "    %-32s %6.3f s\n", name, $2 - last; last = $2 }
  /^loaded/ { printf "    %-32s %6.3f s\n", "loader end to input on", $2 - last; last = $2 }
  /^first-frame/ { printf "    %-32s %6.3f s\n", "first frame", $2 - last }
' "$file"
