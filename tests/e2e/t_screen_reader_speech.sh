#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What Orca itself says, from its debug log, with the keyboard only: Tab through the whole mixer
# speaks every control's name and role (and a bar's value), a bar key speaks the new value, in HSV
# too by the channel's name and unit, the
# help window's parts speak their names and explanations, and a chart cell speaks its name and
# code inside the chart's table.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/a11y.sh"
e2e_begin
start_accessibility_bus
start_orca

write_settings <<'INI'
[Exec]
Ctype=0
[Color]
c=10841658
02=255
INI
start_tintavo_in_english
wid=$(wait_window)
wait_settled "$wid" >/dev/null
activate "$wid"
_window_spoken()
{
    spoken_lines | grep -q -F 'Tintavo frame'
}
wait_until 5000 "orca to speak the mixer window" _window_spoken

e2e_case "Tab through the mixer"
# Once round and one more, wherever the focus starts.
for _ in $(seq 31); do
    press_and_listen Tab
done
heard=$(spoken_lines)
expected=("Show HTML and web colours push button" "Preview the current colour push button"
    "Show the colour dialog push button" "TOP check box" "#RRGGBB combo box" "Help and version push button"
    "Red 58 slider 58" "Green 110 slider 110" "Blue 165 slider 165"
    "All down by 16 push button" "All up by 16 push button" "Colour code 3A6EA5: Enter to edit push button"
    "Peek: take a colour from the screen push button"
    "Current colour #3A6EA5: click to copy push button")
for i in $(seq 16); do
    code='#FFFFFF'
    [ "$i" -ne 3 ] || code='#FF0000'
    expected+=("Custom colour $i, $code push button")
done
for text in "${expected[@]}"; do
    grep -q -F -- "$text" <<<"$heard" || e2e_fail "Tab through the mixer: orca never said '$text'"
done
e2e_note "orca said ${#expected[@]} controls' names"

e2e_case "a bar key"
tab_until "Red 58 slider"
press_and_listen Right
assert_heard "Right on the red bar" "59"
press_and_listen Prior
assert_heard "Page Up on the red bar" "75"

e2e_case "a bar outside RGB says its channel and unit"
# Alt+M on the red bar opens the menu of models; the second item is HSV, and the bar that had the
# focus has it again, as the hue of R 75, G 110, B 165.
press_and_listen alt+m Down Down Return
assert_heard "the red bar in HSV" "Hue 216.7 degrees slider 217"
press_and_listen Right
assert_heard "Right on the hue bar" "218"

e2e_case "a cell"
tab_until "Custom colour 3, #FF0000 push button"
# Its description, which says its keys, follows the name.
[ "$(wc -l <<<"$A11Y_HEARD")" -ge 2 ] || e2e_fail "the third cell: orca said only '$A11Y_HEARD'"

e2e_case "the help window's parts"
tab_until "Help and version push button"
press_and_listen space
assert_heard "the help window" "Tintavo - Help dialog"
help=$(wait_named_window 'Help$')
tab_until "Current colour image"
assert_heard "the swatch in the help window" "The colour you are mixing"
timeout 5 xdotool key Escape
_help_closed()
{
    ! is_viewable "$help"
}
wait_until 3000 "the help window to close" _help_closed
activate "$wid"

e2e_case "a chart cell"
tab_until "Show HTML and web colours push button"
press_and_listen space
wait_named_window '^HTML Color' >/dev/null
tab_until "aliceblue, #F0F8FF"
assert_heard "the first chart cell" "table with 35 rows 4 columns"
press_and_listen Down
assert_heard "Down in the chart" "azure, #F0FFFF"
