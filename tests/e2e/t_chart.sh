#!/usr/bin/env bash
# The chart opens from the mixer's button; a click on a named cell and on a web-safe cell makes
# that cell's colour the mixer's (read back through the copy); Esc switches the grids, Enter
# closes the chart.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

chart_window()
{
    timeout 5 xdotool search --onlyvisible --name '^HTML Color' 2>/dev/null | head -n 1
}

printf '[Color]\nc=0\n[Exec]\nCtype=0\nnLeft=0\nnTop=9000\n' | write_settings
start_tintavo
mixer=$(wait_window)
wait_settled "$mixer" >/dev/null

e2e_case "the chart opens from the mixer's button"
click "$mixer" 14 12
chart=''
_chart_shown()
{
    chart=$(chart_window)
    [ -n "$chart" ]
}
wait_until 3000 "the chart window" _chart_shown
wait_settled "$chart" >/dev/null

# copy_colour: the mixer's colour as its copy puts it on the clipboard.
copy_colour()
{
    put_clipboard "stale"
    click "$mixer" "$SWATCH_X" "$SWATCH_Y"
    sleep 0.2
    clipboard_text
}

e2e_case "a named cell gives its colour: aqua, third in name order"
# Cells are 129 x 21 pixels in four columns below the 22-pixel button row.
click "$chart" $((2 * 129 + 64)) $((22 + 10))
assert_eq "copied after a click on aqua" "#00FFFF" "$(copy_colour)"
click "$chart" 64 $((22 + 21 + 10)) # row 2, column 1: azure
assert_eq "copied after a click on azure" "#F0FFFF" "$(copy_colour)"

e2e_case "Esc switches to the web-safe grid, whose cells give the colour written in them"
activate "$chart"
timeout 5 xdotool key --clearmodifiers Escape
sleep 0.3
# Six columns at 85.5 pixels, rows at 21: the second row's second cell is #003333.
click "$chart" $((85 + 42)) $((22 + 21 + 11))
assert_eq "copied after a click on #003333" "#003333" "$(copy_colour)"

e2e_case "Enter closes the chart"
activate "$chart"
timeout 5 xdotool key --clearmodifiers Return
_chart_gone()
{
    [ -z "$(chart_window)" ]
}
wait_until 3000 "the chart to close" _chart_gone
running "$E2E_LAST_PID" || e2e_fail "the program ended with the chart"
