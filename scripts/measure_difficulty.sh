#!/usr/bin/env bash
# Measures how hard the levels of both modes are with the automated player:
# for each plan seed of a list, a fixed set of plans drawn from that seed
# (the same on every level) and the launch alone in every direction, per
# level, per quarter of each mode, and the rank correlation of level index
# against win share. Prints each mode's Markdown tables per plan seed, then
# a summary line per seed and mode, and checks the difficulty goals: the
# Spearman correlation of level index against win share at most -0.5, and
# at least one ball lost per won attempt in the last quarter. Fails when a
# goal is missed at some seed. Then judges each mode on its shares pooled
# over all the seeds' plans: no level is a rest among its neighbours (won by
# more than twice the mean share of the three levels on each side and by
# more than 0.2 above it); lists every level that is and fails.
# Usage: scripts/measure_difficulty.sh [BUILD_FOLDER] [--plan-seeds LIST] [--jobs N]
#                                      [PLAYER ARGUMENTS...]
#   BUILD_FOLDER  a configured and built build folder (default: build)
#   --plan-seeds  comma-separated plan seeds (default: four drawn at random
#                 on each run, printed so that the list replays them)
#   --jobs        runs at once (default: the number of cores)
#   other arguments go to quorvel_autoplay --measure (--plans N, --world-seed N)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/lib/level_runs.sh"
take_build "$here/build" "$@"
seeds="" jobs=$(nproc)
take_options "--plan-seeds=seeds --jobs=jobs" "${given[@]}"
args=("${rest[@]}")
[[ -n "$seeds" ]] || seeds=$(random_seeds)
echo "plan seeds $seeds (replay with --plan-seeds $seeds)"
seed_list "$seeds" >/dev/null || exit 2
need_player "$build" || exit 2
player="$build/tests/quorvel_autoplay"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# One run per seed and mode, side by side; each prints when all are done.
: >"$work/jobs"
for seed in $(seed_list "$seeds"); do
    for mode in normal breakout; do
        printf '%q %q %q --measure --seed %d%s >%q 2>/dev/null\n' "$player" "$build/data" "$mode" \
            "$seed" "$(printf ' %q' "${args[@]}")" "$work/$mode.$seed.md" >>"$work/jobs"
    done
done
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy run_parallel "$work/jobs" "$jobs"
status=$?
echo "## Difficulty as the automated player finds it"
for seed in $(seed_list "$seeds"); do
    for mode in normal breakout; do
        echo
        cat "$work/$mode.$seed.md"
    done
done
echo
echo "## Goals per plan seed: Spearman at most -0.5, at least 1 ball lost per won attempt in the last quarter"
echo
for seed in $(seed_list "$seeds"); do
    for mode in normal breakout; do
        # The Spearman line, and the last row of the quarter table in the
        # column of balls lost per won attempt.
        awk -v mode="$mode" -v seed="$seed" '
            /^- Spearman correlation/ { n = split($0, word, " "); rho = word[n] }
            /^\| quarter \|/ {
                for (i = 2; i <= NF; ++i) if ($i ~ /balls lost per won attempt/) col = i
                quarters = 1; next
            }
            quarters && /^\|/ { if ($0 !~ /---/) last = $0; next }
            quarters { quarters = 0 }
            END {
                split(last, cell, "|"); lost = cell[col]; gsub(/ /, "", lost)
                ok = rho != "" && rho + 0 <= -0.5 && lost != "" && lost != "-" && lost + 0 >= 1
                printf "- plan seed %s, %s: Spearman %s, last quarter %s balls lost per won attempt: %s\n",
                    seed, mode, rho == "" ? "?" : rho, lost == "" ? "?" : lost,
                    ok ? "goals met" : "GOAL MISSED"
                exit !ok
            }' FS='|' "$work/$mode.$seed.md" || status=1
    done
done
echo
echo "## Rests among their neighbours, on the shares of every plan seed's plans together"
for mode in normal breakout; do
    echo
    echo "### $mode"
    files=()
    for seed in $(seed_list "$seeds"); do
        files+=("$work/$mode.$seed.md")
    done
    cat "${files[@]}" | "$player" --rest-report || status=1
done
exit $status
