#!/usr/bin/env bash
# Runs fuzz targets of a fuzz build (configured with -DQUORVEL_FUZZ=ON) for
# as long as asked, several at once, and prints for each the executions,
# the edges libFuzzer reached and the line coverage of the sources it aims
# at (its "// Covers:" line, narrowed to the functions a "// Covers functions:"
# pattern matches; needs llvm-cov). A tests/fuzz/<name>.dict is given to the
# target as its dictionary. Inputs that find something are kept in
# BUILD/fuzz-findings; the corpus grows in BUILD/fuzz-corpus.
# A target fails when it did not reach its code: when the line coverage of
# the sources it aims at is no more than its seeds' alone, or under the
# floor its source names ("// Coverage floor: PERCENT", set below what 20 s
# reaches from an empty corpus on a busy two-core machine, and above what its
# seeds reach alone, or it fails too), or none of them was built for
# coverage; without llvm-cov, when its edges are no more than its seeds'.
# Usage: scripts/fuzz.sh [NAME...|all] [SECONDS]
#   QUORVEL_FUZZ_BUILD  the fuzz build folder (default: build-fuzz)
#   QUORVEL_FUZZ_JOBS   targets run at once (default: 4)
# Fails when any target finds a crash, a leak, a hang or a broken promise,
# or stays short of its code as above.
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

# The line coverage of the target's own sources in the profiles of one run
# (its "seeds" or its "run"), as "covered/lines (percent)". The program and the
# shared platform library each write a profile of their own (one file per
# module); they are merged.
line_coverage() {
  local name="$1" exe="$2" run="$3" raws=() objects=()
  for raw in "$logs/$name.$run".*.profraw; do
    [ -s "$raw" ] && raws+=("$raw")
  done
  [ -n "$profdata" ] && [ -n "$cov" ] && [ ${#raws[@]} -gt 0 ] || { echo "n/a"; return; }
  "$profdata" merge -sparse "${raws[@]}" -o "$logs/$name.$run.profdata" 2>/dev/null || { echo "n/a"; return; }
  [ -f "$build/libquorvel_platform.so" ] && objects=(-object "$build/libquorvel_platform.so")
  local source="$here/tests/fuzz/${name}_fuzz.cpp" files=() covers functions
  covers="$(sed -n 's|^// Covers: ||p' "$source" 2>/dev/null | head -1)"
  # Several lines of function patterns are alternatives.
  functions="$(sed -n 's|^// Covers functions: ||p' "$source" 2>/dev/null | paste -sd'|')"
  # The sources by the names the profile records (through ccache they keep
  # ".." parts); none recorded: none of them was built with coverage.
  local lcov="$logs/$name.$run.lcov" recorded
  "$cov" export -format=lcov "$exe" "${objects[@]}" -instr-profile="$logs/$name.$run.profdata" \
    >"$lcov" 2>/dev/null || { echo "n/a"; return; }
  recorded="$(sed -n 's/^SF://p' "$lcov" | sort -u)"
  for f in $covers; do
    local wanted
    wanted="$(realpath -m -- "$here/$f")"
    while IFS= read -r n; do
      [ -n "$n" ] && [ "$(realpath -m -- "$n")" = "$wanted" ] && files+=("$n")
    done <<<"$(grep -F -- "${f##*/}" <<<"$recorded")"
  done
  [ ${#files[@]} -gt 0 ] || { echo "0/0 (no source it aims at has coverage)"; return; }
  # The lines ("DA:line,count") of the chosen files ("SF:name"); with function
  # patterns, only those of the functions that match: a line belongs to the
  # function ("FN:line,name", demangled) that begins last before it (a lambda
  # is named after the function it is in).
  printf '%s\n' "${files[@]}" | awk -F'[:,]' 'NR == FNR { chosen[$0] = 1; next }
    /^SF:/ { on = (substr($0, 4) in chosen); file++ }
    on && /^FN:/ { print file, $2, "FN", substr($0, index($0, ",") + 1) }
    on && /^DA:/ { print file, $2, "DA", $3 }' - "$lcov" | c++filt | sort -s -n -k1,1 -k2,2 |
    awk -v pattern="$functions" '
      $1 != file { file = $1; inside = (pattern == "") }
      $3 == "FN" { name = $0; sub(/^[^ ]* [^ ]* FN /, "", name); inside = (pattern == "" || name ~ pattern) }
      $3 == "DA" && inside { lines++; if ($4 > 0) covered++ }
      END { if (lines) printf "%d/%d (%.2f%%)\n", covered, lines, 100 * covered / lines
            else print "0/0 (no line)" }'
}

run_one() {
  local name="$1" exe="$build/tests/fuzz/fuzz_$1"
  local corpus="$build/fuzz-corpus/$name" seeds="$build/fuzz-seeds/$name" log="$logs/$name.log"
  local dictionary=()
  [ -f "$here/tests/fuzz/$name.dict" ] && dictionary=(-dict="$here/tests/fuzz/$name.dict")
  mkdir -p "$corpus" "$seeds"
  rm -f "$logs/$name".*.profraw
  # The seeds alone, once each: what the target reaches without fuzzing.
  LLVM_PROFILE_FILE="$logs/$name.seeds.%m.profraw" "$exe" "$seeds" -runs=0 -close_fd_mask=2 \
    >"$logs/$name.seeds.log" 2>&1
  # stderr of the target itself (error boxes) is closed; libFuzzer and the
  # sanitizers report on their own copy of it.
  LLVM_PROFILE_FILE="$logs/$name.run.%m.profraw" "$exe" "$corpus" "$seeds" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -close_fd_mask=2 -artifact_prefix="$build/fuzz-findings/$name-" "${dictionary[@]}" >"$log" 2>&1
  local status=$?
  local executions edges seed_edges lines seed_lines
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  edges="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  seed_edges="$(grep -o 'cov: [0-9]*' "$logs/$name.seeds.log" | tail -1 | cut -d' ' -f2)"
  lines="$(line_coverage "$name" "$exe" run)"
  seed_lines="$(line_coverage "$name" "$exe" seeds)"
  printf '%-14s %10s executions  %6s edges (seeds %s)  lines %s (seeds %s)\n' "$name" \
    "${executions:-?}" "${edges:-?}" "${seed_edges:-?}" "$lines" "$seed_lines" >"$logs/$name.result"
  if [ $status -ne 0 ]; then
    {
      echo "FINDING in $name (exit $status); last lines of $log:"
      tail -n 40 "$log"
    } >>"$logs/$name.result"
    return 1
  fi
  local short
  short="$(coverage_shortfall "$name" "$lines" "$seed_lines" "$edges" "$seed_edges")"
  if [ -n "$short" ]; then
    echo "SHORT of its code: $name $short" >>"$logs/$name.result"
    return 1
  fi
}

# Why a target's coverage falls short (empty when it does not), from the line
# coverage of its run and of its seeds alone (as line_coverage prints them)
# and libFuzzer's edges of both. Lines that cannot be measured here (no
# llvm-cov, or functions that llvm-cov cannot find through ccache) leave the
# edges, which must go beyond the seeds'.
coverage_shortfall() {
  local name="$1" lines="$2" seed_lines="$3" edges="$4" seed_edges="$5" floor
  floor="$(sed -n 's|^// Coverage floor: \([0-9.]*\)%.*|\1|p' "$here/tests/fuzz/${name}_fuzz.cpp" |
    head -1)"
  awk -v run="$lines" -v seeds="$seed_lines" -v floor="${floor:-0}" \
    -v edges="${edges:-0}" -v seed_edges="${seed_edges:-0}" 'BEGIN {
    if (run !~ /^[0-9]+\/[0-9]+ /) {
      if (edges + 0 <= seed_edges + 0) printf "(%d edges, as many as its seeds reach)\n", edges
      exit
    }
    split(run, r, "[/ ]"); split(seeds, s, "[/ ]")
    if (r[2] == 0) { print "(none of the sources it aims at is built with the fuzz flags)"; exit }
    if (seeds ~ /^[0-9]+\// && r[1] <= s[1]) { print "(no line beyond its seeds\x27)"; exit }
    # A floor the seeds meet alone could never fail: it says nothing of the fuzzing.
    if (seeds ~ /^[0-9]+\// && s[2] > 0 && 100 * s[1] / s[2] >= floor) {
      printf "(its seeds alone reach %.2f%% of lines, at or above its floor of %s%%)\n", 100 * s[1] / s[2], floor
      exit
    }
    if (100 * r[1] / r[2] < floor) printf "(%.2f%% of lines, under its floor of %s%%)\n", 100 * r[1] / r[2], floor
  }'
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
  elif grep -q -e '^FINDING' -e '^SHORT' "$logs/$name.result"; then
    bad=$((bad + 1))
  fi
done
[ "$bad" -eq 0 ] || failed=1
# One closing line in the form every test runner's summary takes.
echo "fuzz: $(( ${#names[@]} - bad )) passed, $bad failed"
exit $failed
