#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On a first run the chart opens from the mixer's button wholly on the screen and clear of the
# mixer, which stays on top; a sort shows the new order at once; a click on a named cell and on a
# web-safe cell makes the colour it shows the mixer's (read back through the copy); the switch
# shows the other grid, Enter closes the chart. With the preview shown at the mixer's left edge, the chart
# opens clear of the preview too, so a click on its Close button closes it.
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
click "$mixer" "$CHART_BUTTON_X" "$CHART_BUTTON_Y"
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

# The chart's places, in its client area: the sort buttons stand in the 21-pixel row at the top,
# 129 pixels apart; the named cells are 129 x 21 pixels in four columns below the 22-pixel button
# row; the web-safe cells stand in six columns 85.5 pixels apart, in rows 21 apart.
click_sort_button()
{
    click "$chart" $(($1 * 129 + 64)) 10
}

click_named_cell()
{
    click "$chart" $(($1 * 129 + 64)) $((22 + 21 * $2 + 10))
}

click_web_cell()
{
    click "$chart" $(($1 * 171 / 2 + 42)) $((22 + 21 * $2 + 11))
}

# named_cell_face COLUMN ROW: the root point of the cell's face above its text, 2 pixels inside its
# corner.
named_cell_face()
{
    client_point "$chart" $(($1 * 129 + 2)) $((22 + 21 * $2 + 2))
}

# copy_colour: the mixer's colour as its copy puts it on the clipboard.
copy_colour()
{
    put_clipboard "stale"
    click "$mixer" "$SWATCH_X" "$SWATCH_Y"
    sleep 0.2
    clipboard_text
}

e2e_case "a named cell gives its colour: aqua, third in name order"
click_named_cell 2 0
assert_eq "copied after a click on aqua" "#00FFFF" "$(copy_colour)"
click_named_cell 0 1 # row 2, column 1: azure
assert_eq "copied after a click on azure" "#F0FFFF" "$(copy_colour)"

e2e_case "the hue sort shows its order at once, and its cells give the colours they show"
click_sort_button 2
# Black, dimgray, gray lead.
read -r px py <<<"$(named_cell_face 2 0)"
assert_pixel "third cell after the hue sort" "$px" "$py" "128 128 128"
read -r px py <<<"$(named_cell_face 0 0)"
assert_pixel "first cell after the hue sort" "$px" "$py" "0 0 0"
click_named_cell 2 0
assert_eq "copied after a click on the third cell" "#808080" "$(copy_colour)"

e2e_case "the switch shows the web-safe grid, whose cells give the colour written in them"
# The switch stands at 5880 twips, 68 pixels wide.
click "$chart" 426 10
sleep 0.3
# The second row's second cell is #003333.
click_web_cell 1 1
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

e2e_case "with the preview shown, the chart opens clear of it and of the mixer; its Close button closes it"
click "$mixer" "$PREVIEW_BUTTON_X" "$PREVIEW_BUTTON_Y"
preview=''
_preview_shown()
{
    preview=$(timeout 5 xdotool search --onlyvisible --name 'ドラッグで広がります' 2>/dev/null | head -n 1)
    [ -n "$preview" ]
}
wait_until 3000 "the preview window" _preview_shown
read -r px py pw ph <<<"$(wait_settled "$preview")"
click "$mixer" "$CHART_BUTTON_X" "$CHART_BUTTON_Y"
wait_until 3000 "the chart window" _chart_shown
read -r cx cy cw ch <<<"$(wait_settled "$chart")"
chart_frame="chart frame $cx $cy ${cw}x$ch, preview frame $px $py ${pw}x$ph, mixer frame $mx $my ${mw}x$mh"
echo "  $chart_frame"
((cx >= 0 && cy >= 0 && cx + cw <= E2E_SCREEN_W && cy + ch <= E2E_SCREEN_H)) ||
    e2e_fail "the chart is not wholly on the screen: $chart_frame"
((cx + cw <= px || px + pw <= cx || cy + ch <= py || py + ph <= cy)) ||
    e2e_fail "the chart and the preview overlap: $chart_frame"
((cx + cw <= mx || mx + mw <= cx || cy + ch <= my || my + mh <= cy)) ||
    e2e_fail "the chart and the mixer overlap: $chart_frame"
# The Close button: 68 x 21 pixels at 460, 0 of the chart's client area.
click "$chart" $((460 + 34)) 10
wait_until 3000 "the chart to close on its Close button" _chart_gone
running "$E2E_LAST_PID" || e2e_fail "the program ended with the chart"
