#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A swatch exchange file written by the built program (--export-palette), from a settings file
# of sixteen cells and a full history of 48, read back by ase-utils, an independent reader, which
# must find every entry as written.
#   scripts/palette-readback.sh [PROGRAM]   PROGRAM defaults to build/dev/tintavo
# Needs Node.js 18 or later with npm; ase-utils comes from tests/reference/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "This check needs Node.js and npm: apt-get install nodejs npm" >&2
    exit 1
fi
program=${1:-build/dev/tintavo}
[ -x "$program" ] || { echo "no program at $program: cmake --build --preset dev" >&2; exit 1; }
if [ ! -d tests/reference/node_modules/ase-utils ]; then
    (cd tests/reference && npm ci --no-audit --no-fund)
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Tintavo"
expected=()
{
    echo "[Color]"
    for ((i = 0; i < 16; ++i)); do
        r=$((i * 17)) g=$((255 - i * 13)) b=$(((i * 71) % 256))
        printf '%02d=%d\n' "$i" $((r + 256 * g + 65536 * b))
        expected+=("$(printf '%02X%02X%02X' "$r" "$g" "$b")")
    done
    echo "[History]"
    history=()
    for ((i = 0; i < 48; ++i)); do
        history+=("$(printf '%02X%02X%02X' $((i * 5)) $((i * 3 + 1)) $((255 - i)))")
    done
    echo "Colors=${history[*]}"
} >"$home/Tintavo/Tintavo.conf"
expected+=("${history[@]}")
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$home" "$program" --export-palette "$home/palette.ase"
node tests/reference/palette-readback.mjs "$home/palette.ase" "${expected[@]}"
