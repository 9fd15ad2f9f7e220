#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# During a pick, + and - (the keypad too) and the wheel choose the square the sample averages:
# over a desktop tiled with a checkerboard of two colours, a 3 x 3 square gives five of one and
# four of the other, rounded per channel; the side is kept in the settings file and a later start
# picks with it. The release adopts the average and the loupe frames the square.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v xsetroot >/dev/null || e2e_fail "xsetroot is missing (scripts/setup.sh test installs it)"
e2e_begin

# The desktop tiled from its top left: (200, 100, 50) where x + y is even, (30, 60, 90) elsewhere.
board=$E2E_TMP/checkerboard.xbm
cat >"$board" <<'XBM'
#define checkerboard_width 2
#define checkerboard_height 2
static unsigned char checkerboard_bits[] = {
   0x01, 0x02};
XBM
xsetroot -bitmap "$board" -fg '#C86432' -bg '#1E3C5A'
assert_pixel "the checkerboard's light pixel" 600 400 "200 100 50"
assert_pixel "the checkerboard's dark pixel" 601 400 "30 60 90"

printf '[Exec]\nnLeft=0\nnTop=0\n' | write_settings
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null

press_peek_at()
{
    local x y
    read -r x y <<<"$(client_point "$wid" "$PEEK_X" "$PEEK_Y")"
    pointer_to "$x" "$y"
    timeout 5 xdotool mousedown 1
    timeout 5 xdotool mousemove --sync "$1" "$2"
}

release_and_copy()
{
    timeout 5 xdotool mouseup 1
    # Away from the swatch first: two copies in a row would make a double-click.
    pointer_to 1200 100
    assert_copy "$wid" "$1" "$2"
    pointer_to 1200 150
}

e2e_case "a file without the side picks one pixel"
press_peek_at 600 400
release_and_copy "the light pixel alone" "#C86432"
assert_no_setting Exec SampleSize

e2e_case "+ makes the square 3 x 3: five light pixels and four dark ones, and the loupe frames it"
press_peek_at 600 400
timeout 5 xdotool key plus
wait_setting Exec SampleSize 3
# The loupe stands 24 right of and below the pointer; its 3 x 3 square's black and white frame
# lies two and one pixels outside the squares 6 to 8 of its 15, 8 pixels each from 1, 1.
assert_pixel "the square's black frame in the loupe" $((624 + 47)) $((424 + 60)) "0 0 0"
assert_pixel "the square's white frame in the loupe" $((624 + 48)) $((424 + 60)) "255 255 255"
release_and_copy "the 3 x 3 average" "#7C5244"

e2e_case "the wheel a notch up makes it 5 x 5: on a dark pixel, thirteen dark and twelve light"
press_peek_at 601 400
timeout 5 xdotool click 4
wait_setting Exec SampleSize 5
release_and_copy "the 5 x 5 average" "#704F47"

e2e_case "a later start picks with the kept side, and the keypad's minus makes it 3 x 3 again"
stop_copies
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
press_peek_at 600 400
# A moment for the swatch: thirteen light and twelve dark.
read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "the 5 x 5 average in the swatch" "$sx" "$sy" "118 81 69"
timeout 5 xdotool key KP_Subtract
wait_setting Exec SampleSize 3
release_and_copy "the 3 x 3 average after the keypad's minus" "#7C5244"
