#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shortcuts on the real desk, pressed as a keyboard presses them: F1 opens help and Ctrl+W
# closes it; Alt+H opens the chart, Ctrl+W and Esc close it; Alt+V shows the preview, which a click
# makes the active window and Esc closes; Alt+P starts a keyboard pick, whose Ctrl+Right moves the
# pointer 50 pixels and Home brings it back; Ctrl+Q ends the program, which stores the colour as
# its close box does.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# Two programs' windows 50 pixels apart: (169,91,156) up to x 699, (30,144,255) from x 740.
show_colour 500 600 200 150 A95B9C
show_colour 740 600 200 150 1E90FF

window_gone()
{
    [ -z "$(timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)" ]
}

printf '[Exec]\nCtype=0\n[Color]\nc=10841658\n' | write_settings
start_tintavo
mixer=$(wait_window)
wait_settled "$mixer" >/dev/null
activate "$mixer"
read -r swatch_x swatch_y <<<"$(client_point "$mixer" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "the stored colour" "$swatch_x" "$swatch_y" "58 110 165"

e2e_case "F1 opens help, Ctrl+W closes it"
timeout 5 xdotool key F1
help=$(wait_named_window '^Tintavo - Help$')
activate "$help"
timeout 5 xdotool key ctrl+w
wait_until 3000 "help to close" window_gone '^Tintavo - Help$'

e2e_case "Alt+H opens the chart, Ctrl+W and Esc close it"
for closing in ctrl+w Escape; do
    activate "$mixer"
    timeout 5 xdotool key alt+h
    chart=$(wait_named_window '^HTML Color')
    activate "$chart"
    timeout 5 xdotool key "$closing"
    wait_until 3000 "the chart to close with $closing" window_gone '^HTML Color'
done

e2e_case "Alt+V shows the preview; clicked, Esc closes it"
activate "$mixer"
timeout 5 xdotool key alt+v
preview=$(wait_named_window 'ドラッグで広がります')
wait_settled "$preview" >/dev/null
click "$preview" 5 5
wait_until 3000 "the preview to be the active window" is_active "$preview"
timeout 5 xdotool key Escape
wait_until 3000 "the preview to close" window_gone 'ドラッグで広がります'
is_viewable "$mixer" || e2e_fail "the mixer went with the preview"

e2e_case "Alt+P picks; Ctrl+Right moves 50 pixels, Home back to the start"
activate "$mixer"
pointer_to 698 650
timeout 5 xdotool key alt+p
assert_pixel "the pick's first sample" "$swatch_x" "$swatch_y" "169 91 156"
timeout 5 xdotool key ctrl+Right
assert_pixel "50 pixels to the right" "$swatch_x" "$swatch_y" "30 144 255"
timeout 5 xdotool key Home
assert_pixel "back where the pick began" "$swatch_x" "$swatch_y" "169 91 156"
timeout 5 xdotool key Escape
assert_pixel "Esc puts the colour back" "$swatch_x" "$swatch_y" "58 110 165"

e2e_case "Ctrl+Q ends the program and stores the colour"
click "$mixer" "$STEP_UP_X" "$STEP_UP_Y"
assert_pixel "16 up" "$swatch_x" "$swatch_y" "74 126 181"
activate "$mixer"
timeout 5 xdotool key ctrl+q
wait_exit "$E2E_LAST_PID" 5000
assert_eq "exit status" 0 "$E2E_STATUS"
assert_setting Color c "$((74 + 126 * 256 + 181 * 65536))"
