#!/usr/bin/env bash
# Installs what is missing, builds the game with its bundled content, and starts it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
QUORVEL_TARGETS="quorvel quorvel_data" \
  "$here/scripts/setup.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -z "${DISPLAY:-}" ]; then
  echo "Quorvel needs a graphical display: no DISPLAY is set (start it from a desktop session)." >&2
  exit 1
fi
cd "$here/build/data"
exec "$here/build/quorvel" "$@"
