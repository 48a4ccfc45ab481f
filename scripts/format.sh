#!/bin/sh
# Formats every C++ source with .clang-format; with --check only reports the
# files that differ and fails, which the test command runs.
set -eu
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
files=$(find platform storage core catalog archives describers import browse search export options \
    chrome actions app cli tests tools bench -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
if [ "${1:-}" = "--check" ]; then
    # shellcheck disable=SC2086
    "$CLANG_FORMAT" --dry-run -Werror $files
    echo "formatting kept"
else
    # shellcheck disable=SC2086
    "$CLANG_FORMAT" -i $files
fi
