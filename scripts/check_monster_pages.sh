#!/usr/bin/env bash
# Plays every level of both modes that can show the swarm's, the dragon's,
# the medusa's, the rock monster's or the magic sun's hint page twice: with
# every source of an explosion taken out (it must not be won) and with them,
# beating every monster first (it must be won). Both plays search alike: the
# plans and steps of the automated player's monster search, any win counting
# in the first. CI plays one such level per page and mode, drawn at random;
# this plays them all.
# Usage: scripts/check_monster_pages.sh [BUILD_FOLDER]
#   BUILD_FOLDER  a configured and built build folder (default: build)
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
test="$build/tests/test_monster_pages"
if [[ ! -x "$test" ]]; then
    echo "no test_monster_pages in $build: build that target first" >&2
    exit 2
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUORVEL_MONSTER_PAGES_ALL=1
exec "$test" --gtest_filter='*HoldTheLevelUntilBeaten*'
