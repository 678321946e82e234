#!/usr/bin/env bash
# Fails when a C++ file of the project strays from .clang-format.
# Usage: check_format.sh SOURCE_ROOT
set -u
root="${1:?source root}"
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 77; }
cd "$root" || exit 1
find platform engine world game portal reelpane content tests bench \
     -type f \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null |
  sort -z | xargs -0 -r clang-format --dry-run --Werror
