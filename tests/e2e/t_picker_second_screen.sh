#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Run on the second screen of a two-screen X server (DISPLAY names :N.1), the pick reads the
# pixels of that screen, not those at the same place on the first one.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v xsetroot >/dev/null || e2e_fail "xsetroot is missing (scripts/setup.sh test installs it)"
e2e_begin --second-screen

DISPLAY=$E2E_FIRST_SCREEN xsetroot -solid '#123456'
xsetroot -solid '#A95B9C'
assert_pixel "the desktop of the second screen" 700 700 "169 91 156"
printf '[Exec]\nnLeft=0\nnTop=0\n' | write_settings
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null

# The pointer's moves name the screen: xdotool would take it to the first one otherwise.
pointer_on_screen()
{
    timeout 5 xdotool mousemove --screen 1 --sync "$1" "$2"
}

e2e_case "a pick on the second screen reads that screen's desktop"
read -r x y <<<"$(client_point "$wid" "$PEEK_X" "$PEEK_Y")"
pointer_on_screen "$x" "$y"
timeout 5 xdotool mousedown 1
pointer_on_screen 700 700
read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "the swatch while the button is held" "$sx" "$sy" "169 91 156"
timeout 5 xdotool mouseup 1
pointer_on_screen "$sx" "$sy"
timeout 5 xdotool click 1
assert_clipboard "the colour adopted at the release" "#A95B9C"
