#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The hsl() and oklch() texts of all 16,777,216 colours, each parsed back by the program's own
# parser and by culori, an independent colour library; every colour must come back exactly.
#   scripts/css-roundtrip.sh          the round trips (about a minute and a half)
#   scripts/css-roundtrip.sh search   first the search for the fewest decimals per component
#   scripts/css-roundtrip.sh table    the colours nearest a rounding edge and the reference table
#                                     of tst_csscolor written anew, then the round trips
# Needs Node.js 18 or later with npm; culori comes from tests/reference/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "This check needs Node.js and npm: apt-get install nodejs npm" >&2
    exit 1
fi
jobs=$(($(nproc) < 6 ? $(nproc) : 6))
build=build/roundtrip
cmake -S tests/reference/roundtrip -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target css-roundtrip >/dev/null
tool=$build/css-roundtrip
if [ ! -d tests/reference/node_modules/culori ]; then
    (cd tests/reference && npm ci --no-audit --no-fund)
fi

case ${1:-} in
search) "$tool" search ;;
table)
    "$tool" edges 6 >tests/reference/edgecolors.txt
    node tests/reference/make-table.mjs
    ;;
esac
"$tool" verify
for form in hsl oklch; do
    "$tool" dump "$form" | node tests/reference/roundtrip.mjs "$form"
done
