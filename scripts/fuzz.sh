#!/usr/bin/env bash
# Runs fuzz targets of a fuzz build (configured with -DQUORVEL_FUZZ=ON) for
# as long as asked, several at once, and prints for each the executions,
# the edges libFuzzer reached and the line coverage of the sources it aims
# at (its "// Covers:" line, narrowed to the functions a "// Covers functions:"
# pattern matches; needs llvm-cov). A tests/fuzz/<name>.dict is given to the
# target as its dictionary. Inputs that find something are kept in
# BUILD/fuzz-findings; the corpus grows in BUILD/fuzz-corpus.
# Usage: scripts/fuzz.sh [NAME...|all] [SECONDS]
#   QUORVEL_FUZZ_BUILD  the fuzz build folder (default: build-fuzz)
#   QUORVEL_FUZZ_JOBS   targets run at once (default: 4)
# Fails when any target finds a crash, a leak, a hang or a broken promise.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${QUORVEL_FUZZ_BUILD:-$here/build-fuzz}" && pwd)" || exit 2
jobs="${QUORVEL_FUZZ_JOBS:-4}"

names=()
seconds=60
for argument in "$@"; do
  if [[ "$argument" =~ ^[0-9]+$ ]]; then
    seconds="$argument"
  elif [ "$argument" != all ]; then
    names+=("$argument")
  fi
done
if [ ${#names[@]} -eq 0 ]; then
  for exe in "$build"/tests/fuzz/fuzz_*; do
    [ -x "$exe" ] && names+=("${exe##*/fuzz_}")
  done
fi
if [ ${#names[@]} -eq 0 ]; then
  echo "No fuzz targets in $build (build the target quorvel_fuzz first)." >&2
  exit 2
fi

logs="$build/fuzz-logs"
mkdir -p "$logs" "$build/fuzz-findings"
profdata="$(command -v llvm-profdata || command -v llvm-profdata-14 || true)"
cov="$(command -v llvm-cov || command -v llvm-cov-14 || true)"

# The line coverage of the target's own sources, as "covered/lines (percent)".
# The program and the shared platform library each write a profile of their
# own (one file per module); they are merged.
line_coverage() {
  local name="$1" exe="$2" raws=() objects=()
  for raw in "$logs/$name".*.profraw; do
    [ -s "$raw" ] && raws+=("$raw")
  done
  [ -n "$profdata" ] && [ -n "$cov" ] && [ ${#raws[@]} -gt 0 ] || { echo "n/a"; return; }
  "$profdata" merge -sparse "${raws[@]}" -o "$logs/$name.profdata" 2>/dev/null || { echo "n/a"; return; }
  [ -f "$build/libquorvel_platform.so" ] && objects=(-object "$build/libquorvel_platform.so")
  local source="$here/tests/fuzz/${name}_fuzz.cpp" files=() covers functions
  covers="$(sed -n 's|^// Covers: ||p' "$source" 2>/dev/null | head -1)"
  # Several lines of function patterns are alternatives.
  functions="$(sed -n 's|^// Covers functions: ||p' "$source" 2>/dev/null | paste -sd'|')"
  for f in $covers; do files+=("$here/$f"); done
  if [ -n "$functions" ]; then
    # Per function, the last nine columns are regions, lines and branches
    # (count, missed, percent each).
    "$cov" report "$exe" "${objects[@]}" -instr-profile="$logs/$name.profdata" -show-functions \
      -Xdemangler=c++filt "${files[@]}" 2>/dev/null |
      awk -v pattern="$functions" 'NF >= 10 && $0 ~ pattern { lines += $(NF-5); missed += $(NF-4) }
        END { if (lines) printf "%d/%d (%.2f%%)\n", lines - missed, lines, 100 * (lines - missed) / lines
              else print "n/a" }'
    return
  fi
  "$cov" report "$exe" "${objects[@]}" -instr-profile="$logs/$name.profdata" "${files[@]}" 2>/dev/null |
    awk '$1 == "TOTAL" { printf "%d/%d (%s)\n", $8 - $9, $8, $10; found = 1 }
         END { if (!found) print "n/a" }'
}

run_one() {
  local name="$1" exe="$build/tests/fuzz/fuzz_$1"
  local corpus="$build/fuzz-corpus/$name" seeds="$build/fuzz-seeds/$name" log="$logs/$name.log"
  local dictionary=()
  [ -f "$here/tests/fuzz/$name.dict" ] && dictionary=(-dict="$here/tests/fuzz/$name.dict")
  mkdir -p "$corpus" "$seeds"
  rm -f "$logs/$name".*.profraw
  # stderr of the target itself (error boxes) is closed; libFuzzer and the
  # sanitizers report on their own copy of it.
  LLVM_PROFILE_FILE="$logs/$name.%m.profraw" "$exe" "$corpus" "$seeds" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -close_fd_mask=2 -artifact_prefix="$build/fuzz-findings/$name-" "${dictionary[@]}" >"$log" 2>&1
  local status=$?
  local executions edges
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  edges="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  printf '%-14s %10s executions  %6s edges  lines %s\n' "$name" "${executions:-?}" \
    "${edges:-?}" "$(line_coverage "$name" "$exe")" >"$logs/$name.result"
  if [ $status -ne 0 ]; then
    {
      echo "FINDING in $name (exit $status); last lines of $log:"
      tail -n 40 "$log"
    } >>"$logs/$name.result"
    return 1
  fi
}

for name in "${names[@]}"; do
  rm -f "$logs/$name.result"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n
  done
  run_one "$name" &
done
wait

failed=0
bad=0
for name in "${names[@]}"; do
  if ! cat "$logs/$name.result" 2>/dev/null; then
    echo "$name: no result"
    bad=$((bad + 1))
  elif grep -q '^FINDING' "$logs/$name.result"; then
    bad=$((bad + 1))
  fi
done
[ "$bad" -eq 0 ] || failed=1
# One closing line in the form every test runner's summary takes.
echo "fuzz: $(( ${#names[@]} - bad )) passed, $bad failed"
exit $failed
