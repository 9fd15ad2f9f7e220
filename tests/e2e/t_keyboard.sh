#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A session without the mouse: Tab to the red bar and set it with Right, Page Up and End; Ctrl+C
# copies the code; Tab to "peek", Space starts a pick, the arrows move the pointer one pixel at a
# time, Enter adopts the pixel under it and copies its code, Esc in the next pick puts the colour
# back; Enter on the code above "peek" opens it for typing, Enter applies and Esc keeps the colour.
# The colour is read from the swatch's pixels and from the clipboard.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# Two programs' windows side by side: (169,91,156) up to x 699, (30,144,255) from x 700.
show_colour 500 600 200 150 A95B9C
show_colour 700 600 200 150 1E90FF
assert_pixel "the left window" 699 650 "169 91 156"
assert_pixel "the right window" 700 650 "30 144 255"

write_settings <<'INI'
[Exec]
Ctype=0
[Color]
c=10841658
INI
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
activate "$wid"
read -r swatch_x swatch_y <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "the stored colour" "$swatch_x" "$swatch_y" "58 110 165"

e2e_case "the red bar from the keyboard"
# The tool bar's six controls come first, then the red bar.
timeout 5 xdotool key --delay 30 Tab Tab Tab Tab Tab Tab
timeout 5 xdotool key Right
assert_pixel "Right on the red bar" "$swatch_x" "$swatch_y" "59 110 165"
timeout 5 xdotool key Prior
assert_pixel "Page Up on the red bar" "$swatch_x" "$swatch_y" "75 110 165"
timeout 5 xdotool key End
assert_pixel "End on the red bar" "$swatch_x" "$swatch_y" "255 110 165"

e2e_case "Ctrl+C copies the code"
put_clipboard "text of another program"
activate "$wid"
timeout 5 xdotool key ctrl+c
assert_clipboard "Ctrl+C with the focus on the red bar" "#FF6EA5"

e2e_case "a pick from the keyboard"
# From the red bar: green, blue, the sixteen cells, the two arrows, the code, then "peek".
for _ in $(seq 22); do
    timeout 5 xdotool key Tab
done
pointer_to 698 650
timeout 5 xdotool key space
assert_pixel "the pick's first sample" "$swatch_x" "$swatch_y" "169 91 156"
timeout 5 xdotool key --delay 50 Right Right
assert_pixel "two pixels to the right" "$swatch_x" "$swatch_y" "30 144 255"
put_clipboard "text of another program"
timeout 5 xdotool key Return
assert_clipboard "Enter adopts and copies" "#1E90FF"
assert_pixel "the adopted colour" "$swatch_x" "$swatch_y" "30 144 255"
pointer_to 600 650
timeout 5 xdotool key space
assert_pixel "the next pick's first sample" "$swatch_x" "$swatch_y" "169 91 156"
timeout 5 xdotool key Escape
assert_pixel "Esc puts the colour back" "$swatch_x" "$swatch_y" "30 144 255"
running "$E2E_LAST_PID" || e2e_fail "the program ended"

e2e_case "Enter on the code edits it in place"
# Back from "peek" to the code above it.
timeout 5 xdotool key shift+Tab Return
timeout 5 xdotool type --delay 20 orange
timeout 5 xdotool key Return
assert_pixel "the code typed in" "$swatch_x" "$swatch_y" "255 165 0"
timeout 5 xdotool key Return
timeout 5 xdotool type --delay 20 navy
timeout 5 xdotool key Escape
assert_pixel "Esc keeps the colour" "$swatch_x" "$swatch_y" "255 165 0"
running "$E2E_LAST_PID" || e2e_fail "the program ended"
