#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On a 16-bit screen (5 bits of red, 6 of green, 5 of blue) the pick reads the pixel through the
# screen's own layout: the loupe, the swatch while the button is held and the colour adopted at the
# release all show each channel scaled to 0..255. The swatch's fill ahead puts the pixel the
# window's own 16-bit picture holds.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin --depth 16

# A95B9C is stored as 21, 22, 19 of 31, 63, 31, which read back as 173, 89, 156 (#AD599C).
show_colour 400 300 30 30 A95B9C
assert_pixel "the window as the screen stores it" 400 300 "173 89 156"
printf '[Exec]\nnLeft=0\nnTop=0\n' | write_settings
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null

e2e_case "a pick over a window reads its colour in 16 bits"
read -r x y <<<"$(client_point "$wid" "$PEEK_X" "$PEEK_Y")"
pointer_to "$x" "$y"
timeout 5 xdotool mousedown 1
timeout 5 xdotool mousemove --sync 410 310
# The loupe beside the pointer, at 434, 334 clear of the window: the sampled pixel magnified in
# its middle, and the swatch.
assert_pixel "the loupe's middle pixel" $((434 + 1 + 7 * 8 + 4)) $((334 + 1 + 7 * 8 + 4)) "173 89 156"
read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "the swatch while the button is held" "$sx" "$sy" "173 89 156"
timeout 5 xdotool mouseup 1
assert_copy "$wid" "the colour adopted at the release" "#AD599C"

e2e_case "the swatch filled ahead in 16 bits"
tests=$(dirname "$TINTAVO_BIN")/tests
log=$E2E_TMP/logs/tst_picking.log
if ! QT_QPA_PLATFORM=xcb LANGUAGE='' timeout 60 "$tests/tst_picking" swatchFilledAhead >"$log" 2>&1; then
    grep -E '^(FAIL|   )' "$log" >&2 || tail -n 20 "$log" >&2
    e2e_fail "the swatch's fill ahead in 16 bits"
fi
