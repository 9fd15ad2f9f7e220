#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A left click on the swatch or on its "copy" caption puts the colour's code in the chosen notation
# on the clipboard, in place of whatever another program put there; any other button opens the
# colour dialog and copies nothing. A double-click on the caption copies twice and does not end
# the program. The custom cells keep a colour and give it back.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# R 58, G 110, B 165 packed red-first.
colour_settings()
{
    write_settings <<INI
[Exec]
Ctype=$1
[Color]
c=10841658
INI
}

# The viewable windows of the program other than the mixer: the list's popup, the colour dialog.
other_windows()
{
    timeout 5 xdotool search --onlyvisible --class '^Tintavo$' 2>/dev/null | grep -v "^$wid\$" || true
}
_other_open()
{
    [ -n "$(other_windows)" ]
}
_other_gone()
{
    [ -z "$(other_windows)" ]
}

e2e_case "each notation chosen from the list is stored at once and copied from the swatch and the caption"
# The last notation, stored, is where the list stands at the start.
colour_settings 7
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
put_clipboard "text of another program"
assert_copy "$wid" "notation 7 as stored, click on the swatch" "oklch(52.8% 0.10358 251.54)"
while read -r ctype expected; do
    # Opened with a click; Home, Down to the item and Return choose it, as from the keyboard.
    click "$wid" "$NOTATION_LIST_X" "$NOTATION_LIST_Y"
    wait_until 2000 "the notation list to open" _other_open
    keys=(Home)
    for ((i = 0; i < ctype; ++i)); do
        keys+=(Down)
    done
    timeout 5 xdotool key "${keys[@]}" Return
    wait_until 2000 "the notation list to close" _other_gone
    wait_setting Exec Ctype "$ctype"
    put_clipboard "text of another program"
    assert_copy "$wid" "notation $ctype, click on the swatch" "$expected"
    put_clipboard "text of another program"
    click "$wid" "$COPY_LABEL_X" "$COPY_LABEL_Y"
    assert_clipboard "notation $ctype, click on the caption" "$expected"
done <<'ROWS'
0 #3A6EA5
1 &HA56E3A&
2 RGB(58,110,165)
3 58, 110, 165
4 0x3A, 0x6E, 0xA5
5 rgb(58 110 165)
6 hsl(210.8 48% 43.7%)
7 oklch(52.8% 0.10358 251.54)
2 RGB(58,110,165)
ROWS

# A press on the red bar at offset V sets red to V.
set_red()
{
    click "$wid" $((BAR_LEFT + $1)) "${BAR_Y[0]}"
}

e2e_case "a right click on a cell keeps the colour, a left click gives it back"
while read -r cell red_after packed; do
    click "$wid" "${CELL_X[10#$cell]}" "${CELL_Y[10#$cell]}" 3
    wait_setting Color "$cell" "$packed"
    set_red "$red_after"
done <<'ROWS'
03 0 10841658
13 200 10841600
ROWS
assert_copy "$wid" "after the changes of red" "RGB(200,110,165)"
while read -r cell expected; do
    click "$wid" "${CELL_X[10#$cell]}" "${CELL_Y[10#$cell]}"
    assert_copy "$wid" "left click on cell $cell" "$expected"
done <<'ROWS'
03 RGB(58,110,165)
13 RGB(0,110,165)
07 RGB(255,255,255)
ROWS

e2e_case "other buttons on the swatch and the caption open the colour dialog and copy nothing"
while read -r button x y place; do
    put_clipboard "text of another program"
    click "$wid" "$x" "$y" "$button"
    wait_until 3000 "the colour dialog after button $button on the $place" _other_open
    dialog=$(other_windows)
    e2e_note "button $button on the $place opened '$(xdotool getwindowname "$dialog")'"
    assert_clipboard "button $button on the $place, dialog open" "text of another program"
    activate "$dialog"
    timeout 5 xdotool key Escape
    wait_until 3000 "the colour dialog to close on Escape" _other_gone
    assert_clipboard "button $button on the $place, dialog closed" "text of another program"
done <<ROWS
3 $SWATCH_X $SWATCH_Y swatch
2 $COPY_LABEL_X $COPY_LABEL_Y caption
ROWS
# The cancelled dialog gives back the custom colours it was given, and all sixteen are stored.
assert_setting Color 03 10841658
assert_setting Color 13 10841600
for cell in 00 07 08 15; do
    assert_setting Color "$cell" 16777215
done
running "$E2E_LAST_PID" || e2e_fail "the program ended"

e2e_case "a double-click on the caption copies at each click and leaves the program running"
# Between the two clicks another program takes the clipboard: the second click must take it back.
# The same two clicks on the swatch end the program, which shows they make a double-click.
for place in caption swatch; do
    if [ $place = caption ]; then x=$COPY_LABEL_X y=$COPY_LABEL_Y; else x=$SWATCH_X y=$SWATCH_Y; fi
    # A click elsewhere first, so that the next one starts a new double-click; G and B are still
    # the white of cell 07.
    set_red 10
    click "$wid" "$x" "$y"
    first=$(now_ms)
    assert_clipboard "first click on the $place" "RGB(10,255,255)"
    put_clipboard "text of another program"
    click "$wid" "$x" "$y"
    gap=$(($(now_ms) - first))
    ((gap < 350)) || e2e_fail "the clicks on the $place came $gap ms apart, too slow for a double-click"
    e2e_note "clicks on the $place $gap ms apart"
    if [ $place = caption ]; then
        assert_clipboard "second click on the caption" "RGB(10,255,255)"
        sleep 0.5
        running "$E2E_LAST_PID" || e2e_fail "the program ended after a double-click on the caption"
    else
        wait_exit "$E2E_LAST_PID" 1000
    fi
done
