# shellcheck shell=bash
# Shared by play_all_levels.sh, prove_levels.sh, measure_difficulty.sh,
# measure_launch_alone.sh and click_ball_disc.sh
# (sourced, not run): lists of seeds, runs of the automated player spread
# over the cores, and the table of every level at each world seed.

# Takes a script's options: each "--name VALUE" of the list of
# "--name=variable" pairs sets that variable; the other arguments are left,
# in order, in the array "rest".
# Usage: take_options "--world-seeds=seeds --jobs=jobs" "$@"
take_options() {
    local list="$1" pair found
    shift
    rest=()
    while [[ $# -gt 0 ]]; do
        found=""
        for pair in $list; do
            if [[ "$1" == "${pair%%=*}" && $# -gt 1 ]]; then
                printf -v "${pair#*=}" '%s' "$2"
                found=1
                shift
                break
            fi
        done
        [[ -n "$found" ]] || rest+=("$1")
        shift
    done
}

# Takes a script's build folder: the first of its arguments when that is
# not an option, else the default given. The arguments after it are left, in
# order, in the array "given" (read by the script).
# Usage: take_build DEFAULT_FOLDER "$@"
# shellcheck disable=SC2034
take_build() {
    build="$1"
    shift
    given=("$@")
    if [[ $# -gt 0 && "$1" != --* ]]; then
        build="$1"
        given=("${@:2}")
    fi
}

# Succeeds when the build folder holds the automated player; else says
# which target to build and fails.
need_player() {
    [[ -x "$1/tests/quorvel_autoplay" ]] && return 0
    echo "no automated player in $1: build the target quorvel_autoplay first" >&2
    return 1
}

# Checks a level script's seeds and player and sets "out" to the folder its
# tables go in: the kept folder when one is given, else a scratch folder
# removed when the script ends.
# Usage: start_run BUILD SEEDS KEEP || exit 2
start_run() {
    seed_list "$2" >/dev/null || return 1
    need_player "$1" || return 1
    out="${3:-$(mktemp -d)}"
    [[ -n "$3" ]] || trap 'rm -rf "$out"' EXIT
}

# Starts a script that runs the player level by level, once its options
# are taken (take_options): fails on an option left over, seeds that are not
# numbers or a build without the player; else sets "player", the SDL drivers
# of a display-less run and "work", a scratch folder (removed when the
# script ends) holding an empty job list.
# Usage: start_level_jobs BUILD SEEDS || exit 2
start_level_jobs() {
    if ((${#rest[@]} > 0)); then
        echo "unknown option ${rest[0]}" >&2
        return 1
    fi
    seed_list "$2" >/dev/null || return 1
    need_player "$1" || return 1
    player="$1/tests/quorvel_autoplay"
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    : >"$work/jobs"
}

# Writes a job a level to "$work/jobs" (start_level_jobs) for each world
# seed of the list and each mode: the player on that level alone with the
# options given and the seed, its last line cut, into
# "$work/MODE.SEED.LEVEL".
# Usage: add_level_jobs BUILD SEEDS "MODES" "FIRST LAST" OPTIONS... || exit 2
#   "FIRST LAST" may be empty: every level of the mode
add_level_jobs() {
    local build="$1" seeds="$2" modes="$3" levels="$4" seed mode range level extra
    shift 4
    extra=$(printf ' %q' "$@")
    for seed in $(seed_list "$seeds"); do
        for mode in $modes; do
            range=$(level_range "$build" "$mode" "$levels") || return 1
            # shellcheck disable=SC2086 # the levels are "FIRST LAST"
            for level in $(seq $range); do
                # shellcheck disable=SC2016 # the player's last line is cut by sed
                printf '%q %q %q %d %d --world-seed %d%s 2>/dev/null | sed "\\$d" >%q\n' \
                    "$player" "$build/data" "$mode" "$level" "$level" "$seed" "$extra" \
                    "$work/$mode.$seed.$(printf %04d "$level")" >>"$work/jobs"
            done
        done
    done
}

# Runs the jobs of add_level_jobs on JOBS cores at once and prints their
# lines in mode, seed and level order, kept in "$work/all" for the counts.
# Usage: run_level_jobs JOBS
run_level_jobs() {
    run_parallel "$work/jobs" "$1"
    cat "$work"/*.*.* >"$work/all"
    cat "$work/all"
}

# Prints the levels of a mode a script plays, "FIRST LAST": the range given,
# else every level of the mode.
# Usage: range=$(level_range BUILD MODE "$levels") || exit 2
level_range() {
    local count
    if [[ -n "$3" ]]; then
        echo "$3"
        return 0
    fi
    count=$(mode_level_count "$1" "$2") || return 1
    echo "0 $((count - 1))"
}

# Prints the numbers of a comma-separated list, one a line; fails on
# anything but numbers.
seed_list() {
    local seed
    IFS=',' read -r -a _seeds <<<"$1"
    ((${#_seeds[@]} > 0)) || return 1
    for seed in "${_seeds[@]}"; do
        [[ "$seed" =~ ^[0-9]+$ ]] || {
            echo "not a seed: '$seed'" >&2
            return 1
        }
        echo "$seed"
    done
}

# Prints four seeds drawn at random, comma-separated: a run's default draw.
random_seeds() {
    printf '%d,%d,%d,%d' $((RANDOM << 15 | RANDOM)) $((RANDOM << 15 | RANDOM)) \
        $((RANDOM << 15 | RANDOM)) $((RANDOM << 15 | RANDOM))
}

# How many levels a mode of the build's data folder holds, as the
# automated player reads them (the game's files of that mode).
# Usage: mode_level_count BUILD MODE
mode_level_count() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$1/tests/quorvel_autoplay" "$1/data" "$2" --count 2>/dev/null
}

# Runs the command lines of a file (one job a line) on JOBS cores at once;
# fails when any of them fails.
run_parallel() {
    local file="$1" jobs="$2"
    xargs -P "$jobs" -d '\n' -n 1 bash -c <"$file"
}

# Plays every level of both modes at each world seed of the list, in chunks
# of levels run side by side, and writes OUT/MODE.SEED.txt: the player's
# table rows (and stroke lines) in level order. Extra arguments go to the
# player (--monsters, --attempts N, ...).
# Usage: play_levels BUILD OUT SEEDS JOBS [PLAYER ARGUMENTS...]
play_levels() {
    local build="$1" out="$2" seeds="$3" jobs="$4"
    shift 4
    local player="$build/tests/quorvel_autoplay" chunk=8 mode seed first count extra
    extra=$(printf ' %q' "$@")
    : >"$out/jobs"
    for seed in $(seed_list "$seeds"); do
        for mode in normal breakout; do
            count=$(mode_level_count "$build" "$mode") || {
                echo "the automated player in $build cannot count the $mode levels" >&2
                return 1
            }
            for ((first = 0; first < count; first += chunk)); do
                # shellcheck disable=SC2016 # the player's output is cut by sed
                printf '%q %q %q %d %d --world-seed %d%s 2>/dev/null | sed "1d;\$d" >%q\n' \
                    "$player" "$build/data" "$mode" "$first" $((first + chunk - 1)) "$seed" \
                    "$extra" "$out/$mode.$seed.$(printf %04d "$first")" >>"$out/jobs"
            done
        done
    done
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy run_parallel "$out/jobs" "$jobs"
    for seed in $(seed_list "$seeds"); do
        for mode in normal breakout; do
            cat "$out/$mode.$seed".[0-9]* >"$out/$mode.$seed.txt"
            rm -f "$out/$mode.$seed".[0-9]*
        done
    done
}

# Prints the table of a mode over the seeds from play_levels' files: per
# level whether it was won at each world seed, the fixed steps and the balls
# lost at each (slash-separated, in seed order) and the level file (with
# the monster kind and how many were beaten at each seed); then a
# line per seed. Fails when a level is not won at some seed.
# Usage: seed_table OUT MODE SEEDS [TITLE]
seed_table() {
    local out="$1" mode="$2" seeds="$3" title="${4:-$2}"
    local files=() seed
    for seed in $(seed_list "$seeds"); do
        files+=("$out/$mode.$seed.txt")
    done
    awk -v mode="$title" -v seeds="$seeds" '
        BEGIN { for (i = 1; i < ARGC; ++i) order[ARGV[i]] = i }
        { f = order[FILENAME] }
        $1 ~ /^[0-9]+$/ && ($2 == "yes" || $2 == "no") {
            level = $1 + 0
            if (level > top) top = level
            won[f, level] = $2; steps[f, level] = $3; lost[f, level] = $5
            name[level] = $9; seen[level] = 1
            plays[f]++; wins[f] += $2 == "yes"; balls[f] += $5; tries[f] += $7
            if (NF >= 11) { kind[level] = $10; beaten[f, level] = $11 }
        }
        END {
            n = split(seeds, s, ",")
            printf "== %s at world seeds %s\n%-5s", mode, seeds, "level"
            for (k = 1; k <= n; ++k) printf " %-7s", "seed " s[k]
            printf " %-23s %-11s %s\n", "steps", "balls lost", "file"
            status = 0
            for (level = 0; level <= top; ++level) {
                if (!seen[level]) continue
                row = sprintf("%-5d", level); st = ""; bl = ""; bt = ""
                for (k = 1; k <= n; ++k) {
                    w = (k, level) in won ? won[k, level] : "-"
                    if (w != "yes") status = 1
                    row = row sprintf(" %-7s", w)
                    st = st (k > 1 ? "/" : "") ((k, level) in steps ? steps[k, level] : "-")
                    bl = bl (k > 1 ? "/" : "") ((k, level) in lost ? lost[k, level] : "-")
                    bt = bt (k > 1 ? " " : "") ((k, level) in beaten ? beaten[k, level] : "-")
                }
                printf "%s %-23s %-11s %s", row, st, bl, name[level]
                printf "%s\n", level in kind ? " " kind[level] " beaten " bt : ""
            }
            for (k = 1; k <= n; ++k)
                printf "%s at world seed %s: %d of %d levels won, %d balls lost, %d attempts\n",
                    mode, s[k], wins[k], plays[k], balls[k], tries[k]
            exit status
        }' "${files[@]}"
}
