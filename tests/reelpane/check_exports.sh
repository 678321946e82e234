#!/usr/bin/env bash
# Fails unless the library's defined dynamic symbols are exactly its two
# functions.
set -u
library="${1:?library}"
found="$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')"
if [ "$found" != "HideIEWindow ShowIEWindow " ]; then
  echo "exports: $found"
  exit 1
fi
