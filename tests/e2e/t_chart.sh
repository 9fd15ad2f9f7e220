#!/usr/bin/env bash
# On a first run the chart opens from the mixer's button wholly on the screen and clear of the
# mixer, which stays on top; a sort shows the new order at once; a click on a named cell and on a
# web-safe cell makes the colour it shows the mixer's (read back through the copy); Esc switches
# the grids, Enter closes the chart.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

chart_window()
{
    timeout 5 xdotool search --onlyvisible --name '^HTML Color' 2>/dev/null | head -n 1
}

# No settings file: the mixer stands at the top right corner, black, copying in #RRGGBB.
start_tintavo
mixer=$(wait_window)
read -r mx my mw mh <<<"$(wait_settled "$mixer")"

e2e_case "the chart opens from the mixer's button, on the screen and clear of the mixer"
click "$mixer" 14 12
chart=''
_chart_shown()
{
    chart=$(chart_window)
    [ -n "$chart" ]
}
wait_until 3000 "the chart window" _chart_shown
read -r cx cy cw ch <<<"$(wait_settled "$chart")"
chart_frame="chart frame $cx $cy ${cw}x$ch, mixer frame $mx $my ${mw}x$mh"
((cx >= 0 && cy >= 0 && cx + cw <= E2E_SCREEN_W && cy + ch <= E2E_SCREEN_H)) ||
    e2e_fail "the chart is not wholly on the screen: $chart_frame"
((cx + cw <= mx || mx + mw <= cx || cy + ch <= my || my + mh <= cy)) ||
    e2e_fail "the chart and the mixer overlap: $chart_frame"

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

e2e_case "the hue sort shows its order at once, and its cells give the colours they show"
# The sort buttons stand in the 21-pixel row above the cells, 129 pixels apart.
click "$chart" $((2 * 129 + 64)) 10
# A point of a cell's face above its text, 2 pixels inside its edge: black, dimgray, gray lead.
read -r px py <<<"$(client_point "$chart" $((2 * 129 + 2)) $((22 + 2)))"
assert_pixel "third cell after the hue sort" "$px" "$py" "128 128 128"
read -r px py <<<"$(client_point "$chart" 2 $((22 + 2)))"
assert_pixel "first cell after the hue sort" "$px" "$py" "0 0 0"
click "$chart" $((2 * 129 + 64)) $((22 + 10))
assert_eq "copied after a click on the third cell" "#808080" "$(copy_colour)"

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
