#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the end-to-end scenarios against a built program:
#   tests/e2e/run.sh BINARY [SCENARIO...]
# BINARY is the built tintavo; e2e_xprobe is taken from the same build tree. Each scenario
# (tests/e2e/t_*.sh, or only those named) gets its own X server and window manager, so a
# scenario that fails leaves nothing behind for the next. Any DISPLAY of the caller is ignored.
# E2E_KEEP=1 keeps each scenario's temporary folder (settings, logs) for a look afterwards.
# ctest --preset e2e (and x11) runs each scenario through this script, one at a time.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ $# -lt 1 ]; then
    echo "usage: $0 BINARY [SCENARIO...]" >&2
    exit 2
fi
[ -x "$1" ] || { echo "e2e: no program at $1 (build it first)" >&2; exit 1; }
TINTAVO_BIN=$(realpath "$1")
E2E_PROBE=$(dirname "$TINTAVO_BIN")/tests/e2e/e2e_xprobe
shift
[ -x "$E2E_PROBE" ] || { echo "e2e: no e2e_xprobe at $E2E_PROBE (it is built with the tests)" >&2; exit 1; }
export TINTAVO_BIN E2E_PROBE
# The scenarios read the program's Japanese source texts whatever the caller's locale: the C
# locale, in UTF-8 so that xdotool matches Japanese titles. The one that checks the languages
# sets its own for each copy it starts.
export LC_ALL=C.UTF-8
unset LANGUAGE LC_MESSAGES LANG

# A missing tool is a failure, never a skip: CI must not pass without having looked.
missing=()
for tool in Xvfb openbox xdotool xprop xwininfo xdpyinfo xclip timeout sha256sum; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "e2e: missing tools: ${missing[*]} (scripts/setup.sh test installs them)" >&2
    exit 1
fi

scenarios=()
if [ $# -gt 0 ]; then
    for name in "$@"; do
        name=$(basename "${name%.sh}")
        [ -f "$here/$name.sh" ] || { echo "e2e: no scenario $name" >&2; exit 2; }
        scenarios+=("$here/$name.sh")
    done
else
    scenarios=("$here"/t_*.sh)
fi

now_ms()
{
    date +%s%3N
}

failed=()
total_start=$(now_ms)
for scenario in "${scenarios[@]}"; do
    name=$(basename "$scenario" .sh)
    echo "RUN  $name"
    start=$(now_ms)
    # The outer bound catches a scenario whose own bounded waits add up to too much.
    if timeout --kill-after=5 "${E2E_SCENARIO_TIMEOUT:-180}" bash "$scenario" 2>&1 | sed -u 's/^/    /'; then
        status=0
    else
        status=${PIPESTATUS[0]}
    fi
    elapsed=$(($(now_ms) - start))
    if [ "$status" -eq 0 ]; then
        printf 'PASS %-24s %6d ms\n' "$name" "$elapsed"
    else
        [ "$status" -eq 124 ] && echo "    (ended after ${E2E_SCENARIO_TIMEOUT:-180} s)"
        printf 'FAIL %-24s %6d ms (status %d)\n' "$name" "$elapsed" "$status"
        failed+=("$name")
    fi
done

echo "e2e: ${#scenarios[@]} scenarios, ${#failed[@]} failed, $(($(now_ms) - total_start)) ms"
if [ ${#failed[@]} -gt 0 ]; then
    echo "e2e: failed: ${failed[*]}" >&2
    exit 1
fi
