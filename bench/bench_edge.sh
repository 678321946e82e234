#!/usr/bin/env bash
# Play on data whose values lie at the edge of what the game accepts: a copy
# of the build's data folder in which every spout spawns each update without
# an end (no "lifespan", no "maxParticles", "spawnDelay" 0), its particles
# live as long as a duration may ("particleLifespan" 3600), each start sends
# as many as a count may ("initialParticles" 10000), and every composite
# picture is as large
# as a picture's side may be. Runs bench_frame on it (a level with a monster
# that holds its exit, the super multiball, the lightning, a stroke a second)
# for SECONDS of game time and prints its figures minute by minute: frame
# time against the 33 ms step, the spouts running, resident memory.
# Usage: bench/bench_edge.sh [BUILD_FOLDER] [SECONDS] [LEVEL] [MODE]
#   (defaults: build 300 21 0)
set -u
build="$(cd "${1:-build}" && pwd)" || exit 1
seconds="${2:-300}"
level="${3:-21}"
mode="${4:-0}"
[ -x "$build/bench/bench_frame" ] || { echo "build the bench_frame target first" >&2; exit 1; }
[ -f "$build/data/Quorvel.bin" ] || { echo "no data in $build/data (build quorvel_data)" >&2; exit 1; }
# shellcheck source=bench/scratch_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/scratch_folder.sh"

# The copy: links to the build's files, but for the two lists changed.
data="$work/data"
(cd "$build/data" && find . -type d) | while read -r folder; do mkdir -p "$data/$folder"; done
(cd "$build/data" && find . -type f) | while read -r file; do
  ln -s "$build/data/$file" "$data/$file"
done
# The largest values the game accepts (engine/files/file_numbers.cpp); one
# it refuses ends the run with the game's line about it.
duration=3600 count=10000 side=640
rm "$data/config/spouts.xml" "$data/config/compositeSurfaces.xml"
# Each element whole, whatever lines its attributes are written on.
perl -0777 -pe '
  s{<spout\s[^>]*>}{
    my $e = $&;
    $e =~ s/\s(lifespan|maxParticles|particleLifespan|spawnDelay|initialParticles)="[^"]*"//g;
    $e =~ s/<spout\s/<spout particleLifespan="'"$duration"'" spawnDelay="0" initialParticles="'"$count"'" /;
    $e
  }ge' "$build/data/config/spouts.xml" >"$data/config/spouts.xml"
perl -pe 's/ size="[^"]*"/ size="'"$side,$side"'"/g' \
  "$build/data/config/compositeSurfaces.xml" >"$data/config/compositeSurfaces.xml"

echo "edge-of-range data: every spout without an end, particleLifespan $duration s," \
  "spawnDelay 0, initialParticles $count;" \
  "every composite $side x $side pixels"
echo "level $level of mode $mode, $seconds s of game time at the 33 ms step," \
  "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
(cd "$data" && exec "$build/bench/bench_frame" "$level" "$mode" "$seconds")
