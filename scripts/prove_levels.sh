#!/usr/bin/env bash
# Keeps only levels the automated player proves winnable at every world seed
# of a list: plays every level of both modes at each seed (runs spread over
# the cores) and, for each designed level it cannot win at some seed, gives
# that level the next seed variant in content/levels/variants.txt; then
# rebuilds the data and plays again, for a few rounds. Prints the table of
# the last round; levels still not won are listed and the script fails, so
# that they are mended before they ship.
# Usage: scripts/prove_levels.sh [BUILD_FOLDER] [ROUNDS] [--world-seeds LIST] [--jobs N]
#   ROUNDS         rounds of playing and re-seeding (default: 4)
#   --world-seeds  comma-separated world seeds (default: 1,2,3,4)
#   --jobs         runs at once (default: the number of cores)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/lib/level_runs.sh"
build="$here/build" rounds=4 seeds=1,2,3,4 jobs=$(nproc)
take_options "--world-seeds=seeds --jobs=jobs" "$@"
((${#rest[@]} > 0)) && build="${rest[0]}"
((${#rest[@]} > 1)) && rounds="${rest[1]}"
seed_list "$seeds" >/dev/null || exit 2
variants="$here/content/levels/variants.txt"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for ((round = 1; round <= rounds; ++round)); do
    cmake --build "$build" -j3 --target quorvel_data quorvel_autoplay >/dev/null || exit 2
    play_levels "$build" "$out" "$seeds" "$jobs"
    lost=()
    for mode in normal breakout; do
        seed_table "$out" "$mode" "$seeds" >"$out/$mode.table"
        while read -r level; do
            lost+=("$mode $level")
        done < <(awk -v n="$(seed_list "$seeds" | wc -l)" '$1 ~ /^[0-9]+$/ {
                     for (i = 2; i <= n + 1; ++i) if ($i != "yes") { print $1; next } }' \
            "$out/$mode.table")
    done
    if ((${#lost[@]} == 0)); then
        cat "$out/normal.table" "$out/breakout.table"
        echo "every level of both modes is won at world seeds $seeds"
        exit 0
    fi
    ((round == rounds)) && break
    for entry in "${lost[@]}"; do
        read -r mode level <<<"$entry"
        current=$(awk -v m="$mode" -v l="$level" '$1 == m && $2 == l { v = $3 } END { print v + 0 }' \
            "$variants" 2>/dev/null || echo 0)
        grep -v "^$mode $level " "$variants" >"$variants.new" 2>/dev/null || true
        echo "$mode $level $((current + 1))" >>"$variants.new"
        mv "$variants.new" "$variants"
        echo "round $round: $mode level $level not won at every world seed, trying variant $((current + 1))"
    done
done
cat "$out/normal.table" "$out/breakout.table"
echo "levels still not won at world seeds $seeds after $rounds rounds: ${lost[*]}" >&2
exit 1
