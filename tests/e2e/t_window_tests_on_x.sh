#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window tests of the pick run again on a real X server, where the swatch goes to the screen
# ahead of the frame and the loupe is moved with requests of our own: each move's swatch is on the
# screen before the event loop runs on, "copy" on it keeps its text, the loupe moves with its new
# picture, and once the frame is drawn the windows equal a fresh paint. The swatch's fill ahead
# runs again at scales 2 and 1.5, where it is drawn in device pixels.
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

for scale in 2 1.5; do
    e2e_case "the swatch filled ahead at scale $scale"
    log=$E2E_TMP/logs/tst_picking_scale$scale.log
    if ! QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale LANGUAGE='' timeout 60 "$tests/tst_picking" swatchFilledAhead \
        >"$log" 2>&1; then
        grep -E '^(FAIL|   )' "$log" >&2 || tail -n 20 "$log" >&2
        e2e_fail "the swatch's fill ahead at scale $scale"
    fi
done
