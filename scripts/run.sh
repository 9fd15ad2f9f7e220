#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Tintavo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake --preset release >/dev/null
cmake --build --preset release

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "tintavo: built at build/release/tintavo, but there is no display to start it on (DISPLAY and WAYLAND_DISPLAY are unset)" >&2
    exit 1
fi
exec build/release/tintavo
