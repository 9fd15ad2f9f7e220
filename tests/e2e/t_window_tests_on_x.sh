#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window tests of the pick run again on a real X server, where the swatch goes to the screen
# ahead of the frame and the loupe is moved with requests of our own: each move's swatch is on the
# screen before the event loop runs on, "copy" on it keeps its text, the loupe moves with its new
# picture, and once the frame is drawn the windows equal a fresh paint.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

tests=$(dirname "$TINTAVO_BIN")/tests
[ -x "$tests/tst_picking" ] || e2e_fail "no tst_picking at $tests (it is built with the tests)"

e2e_case "tst_picking on the X server"
log=$E2E_TMP/logs/tst_picking.log
if ! QT_QPA_PLATFORM=xcb LANGUAGE='' timeout 60 "$tests/tst_picking" >"$log" 2>&1; then
    grep -E '^(FAIL|   )' "$log" >&2 || tail -n 20 "$log" >&2
    e2e_fail "tst_picking failed on the X server"
fi
e2e_note "$(grep '^Totals' "$log")"
