#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A click on the swatch, Alt+F opening the notation list and Esc closing it at once, then another
# click on the swatch: two clicks, each copying, with the list between them; not a double-click,
# which would end the program. A double-click with nothing between its clicks still ends it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# R 58, G 110, B 165 packed red-first, in the notation "#RRGGBB".
write_settings <<'INI'
[Exec]
Ctype=0
[Color]
c=10841658
INI
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null

e2e_case "Alt+F and Esc between two quick clicks on the swatch"
for delay in 0 30; do
    # Well apart from the last click, so that only the two below could make a double-click.
    sleep 0.5
    activate "$wid"
    put_clipboard "text of another program"
    click "$wid" "$SWATCH_X" "$SWATCH_Y"
    first=$(now_ms)
    timeout 5 xdotool key --delay "$delay" alt+f Escape
    put_clipboard "text of another program"
    timeout 5 xdotool click 1
    gap=$(($(now_ms) - first))
    ((gap < 350)) || e2e_fail "the clicks came $gap ms apart, too slow for a double-click"
    assert_clipboard "the click after Alt+F and Esc $delay ms later" "#3A6EA5"
    running "$E2E_LAST_PID" || e2e_fail "the program ended after Alt+F and Esc $delay ms later"
done

e2e_case "a double-click on the swatch still ends the program, Alt+F and a click before it too"
sleep 0.5
activate "$wid"
timeout 5 xdotool key --delay 30 alt+f Escape
click "$wid" "$SWATCH_X" "$SWATCH_Y"
sleep 0.5
double_click "$wid" "$SWATCH_X" "$SWATCH_Y"
wait_exit "$E2E_LAST_PID" 3000
