#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ctrl+V sets the mixer's colour from the text another program (xclip) holds on the clipboard, in
# every family of notation the mixer reads; a text that is no colour changes nothing. The code
# label edited in place takes a colour with Enter and keeps the old one with Esc. Each result is
# read from the swatch's pixels on the screen.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# R 58, G 110, B 165 packed red-first.
write_settings <<INI
[Color]
c=10841658
INI
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
read -r swatch_x swatch_y <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"

e2e_case "each family of colour text pasted from xclip shows on the swatch"
while IFS='|' read -r text expected; do
    put_clipboard "$text"
    activate "$wid"
    timeout 5 xdotool key --clearmodifiers ctrl+v
    assert_pixel "pasted '$text'" "$swatch_x" "$swatch_y" "$expected"
done <<'ROWS'
#FF8000|255 128 0
&HA56E3A&|58 110 165
rebeccapurple|102 51 153
0x3A6EA5|58 110 165
12, 200, 7|12 200 7
0x0C, 0xC8, 0x07|12 200 7
rgb(100% 0% 50% / 0.5)|255 0 128
hsl(0.5turn 100% 25%)|0 128 128
hwb(240 20% 20%)|51 51 204
lab(50 40 -20)|171 90 154
oklch(70% 0.4 150)|0 194 72
color(srgb 0.2 0.4 0.6)|51 102 153
ROWS

e2e_case "a text that is no colour changes nothing"
put_clipboard "not a colour at all"
activate "$wid"
timeout 5 xdotool key --clearmodifiers ctrl+v
# Give a wrongly taken paste the time to show before the colour is read.
sleep 0.3
assert_pixel "after the garbage paste" "$swatch_x" "$swatch_y" "51 102 153"

e2e_case "the code label edited in place: Esc keeps the colour, Enter takes the new one"
double_click "$wid" "$CODE_LABEL_X" "$CODE_LABEL_Y"
timeout 5 xdotool type --delay 20 "red"
timeout 5 xdotool key Escape
sleep 0.3
assert_pixel "after Esc" "$swatch_x" "$swatch_y" "51 102 153"
double_click "$wid" "$CODE_LABEL_X" "$CODE_LABEL_Y"
timeout 5 xdotool type --delay 20 "lime"
timeout 5 xdotool key Return
assert_pixel "after Enter" "$swatch_x" "$swatch_y" "0 255 0"
