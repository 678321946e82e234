#!/usr/bin/env bash
# Installs what is missing, builds the game with its bundled content, and starts it.
# The program finds its data folder beside itself and says in one line what
# keeps it from starting (no display, no data).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
QUORVEL_TARGETS="quorvel quorvel_data" \
  "$here/scripts/setup.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$here/build/quorvel" "$@"
