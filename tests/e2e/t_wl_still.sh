#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# "peek" on the Wayland desk picks from a still of the screen: a press on it has the portal take
# a still, which our full-screen window shows pixel for pixel; a click there adopts the exact
# pixel of the test picture under it, so does a press, drag and release at the release, and the
# arrow keys move the pick a pixel at a time before Enter takes it; Esc leaves the colour as it
# was. Natively and under Xwayland, whose X screen cannot be read.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin
export QT_LOGGING_RULES="tintavo.still.info=true"

picture=$(wl_show_picture)
read -r _ _ _ picture_x picture_y _ <<<"$picture"

# The still is shown: a full-screen window of the program's, besides the mixer.
still_shown()
{
    wl_windows | awk -v pid="$E2E_LAST_PID" -v w="$WL_LAYOUT_W" -v h="$WL_LAYOUT_H" \
        '$8 == pid && $4 == 0 && $5 == 0 && $6 == w && $7 == h { found = 1 } END { exit !found }'
}
still_gone()
{
    ! still_shown
}

peek()
{
    wl_click_in "$mixer" "$PEEK_X" "$PEEK_Y"
    wait_until 5000 "the still to be shown over the whole screen" still_shown
}

swatch_reads()
{
    wait_until 3000 "the still to go" still_gone
    wl_click_in "$mixer" "$SWATCH_X" "$SWATCH_Y"
    wl_assert_clipboard "$1" "$2"
}

# still_cases PLATFORM: the cases on a copy started on "wayland" or "xwayland".
still_cases()
{
    local platform=$1 x y
    wl_stop_copies
    [ "$platform" = wayland ] || wl_use_xwayland
    wl_start_tintavo
    mixer=$(wl_wait_window '^Tintavo$')

    e2e_case "$platform: a click on the still adopts the exact pixel under it"
    while read -r x y; do
        peek
        wl_pointer move $((picture_x + x)) $((picture_y + y)) click left
        swatch_reads "$platform: click at $x,$y of the picture" "$(wl_picture_colour "$x" "$y")"
    done <<ROWS
0 0
255 300
256 301
ROWS

    e2e_case "$platform: press, drag and release adopt the pixel at the release"
    peek
    wl_pointer move $((picture_x + 40)) $((picture_y + 40)) press left move $((picture_x + 600)) $((picture_y + 700)) \
        move $((picture_x + 300)) $((picture_y + 200)) release left
    swatch_reads "$platform: released at 300,200" "$(wl_picture_colour 300 200)"

    e2e_case "$platform: the arrow keys move the pick by a pixel, Enter takes it"
    peek
    wl_pointer move $((picture_x + 100)) $((picture_y + 100))
    wl_keys -k Right -k Right -k Down -k Return
    swatch_reads "$platform: two right and one down from 100,100" "$(wl_picture_colour 102 101)"

    e2e_case "$platform: Esc leaves the colour as it was"
    peek
    wl_pointer move $((picture_x + 500)) $((picture_y + 600))
    wl_keys -k Escape
    swatch_reads "$platform: Esc after a move to 500,600" "$(wl_picture_colour 102 101)"
    e2e_note "$(grep -h 'still of' "$E2E_TMP"/logs/tintavo.*.log | tail -n 1)"
}

still_cases wayland
still_cases xwayland

e2e_case "the session's end during the still (SIGTERM): the program ends within 1 s, the still with it"
wl_stop_copies
export QT_QPA_PLATFORM=wayland
unset DISPLAY
wl_start_tintavo
mixer=$(wl_wait_window '^Tintavo$')
peek
start=$(now_ms)
kill -TERM "$E2E_LAST_PID"
wait_exit "$E2E_LAST_PID" 1000
e2e_note "ended $(($(now_ms) - start)) ms after SIGTERM, status $E2E_STATUS"
wait_until 1000 "the still to go with the program" still_gone
