#!/usr/bin/env bash
# Keeps only levels the automated player proves winnable: plays every level
# of both modes and, for each designed level it cannot win, gives that level
# the next seed variant in content/levels/variants.txt; then rebuilds the
# data and plays again, for a few rounds. Levels still not won are listed
# and the script fails, so that they are mended before they ship.
# Usage: scripts/prove_levels.sh [BUILD_FOLDER] [ROUNDS]
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
rounds="${2:-4}"
variants="$here/content/levels/variants.txt"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
for ((round = 1; round <= rounds; ++round)); do
    cmake --build "$build" -j3 --target quorvel_data quorvel_autoplay >/dev/null || exit 2
    lost=()
    for mode in normal breakout; do
        while read -r level won _; do
            [[ "$won" == "no" ]] && lost+=("$mode $level")
        done < <("$build/tests/quorvel_autoplay" "$build/data" "$mode" 2>/dev/null | tail -n +2)
    done
    if ((${#lost[@]} == 0)); then
        echo "every level of both modes is won"
        exit 0
    fi
    for entry in "${lost[@]}"; do
        read -r mode level <<<"$entry"
        current=$(awk -v m="$mode" -v l="$level" '$1 == m && $2 == l { v = $3 } END { print v + 0 }' \
            "$variants" 2>/dev/null || echo 0)
        grep -v "^$mode $level " "$variants" >"$variants.new" 2>/dev/null || true
        echo "$mode $level $((current + 1))" >>"$variants.new"
        mv "$variants.new" "$variants"
        echo "round $round: $mode level $level not won, trying variant $((current + 1))"
    done
done
echo "levels still not won after $rounds rounds: ${lost[*]}" >&2
exit 1
