#!/usr/bin/env bash
# Installs what is missing, builds Tintavo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTAVO_TESTS=OFF >/dev/null
cmake --build build/app

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "tintavo: built at build/app/tintavo, but there is no display to start it on (DISPLAY and WAYLAND_DISPLAY are unset)" >&2
    exit 1
fi
exec build/app/tintavo
