#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --pick on the native Wayland desk copies the code of the pixel clicked, as the one-click pick
# does on X: a start with --pick, and a second start with --pick that hands the pick to the
# running copy. The code is read back as another Wayland program reads it. Where the desktop's own
# picker picks for a copy that has had no click or key yet, the compositor would refuse the copy:
# the code waits on the swatch, and says so, until a click there copies it. Sway's debug log tells
# of each copy it refuses.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
WL_SWAY_DEBUG=1
wl_begin

picture=$(wl_show_picture)
read -r _ _ _ picture_x picture_y _ <<<"$picture"

pick_cases()
{
    local platform=$1 first
    wl_stop_copies
    # Another program holds the clipboard until the pick takes it.
    timeout 60 wl-copy --foreground before &
    E2E_PIDS+=("$!")
    wl_assert_clipboard "$platform: the other program's text" before

    e2e_case "$platform: a start with --pick copies the code of the pixel clicked"
    wl_start_tintavo --pick
    first=$E2E_LAST_PID
    wait_until 10000 "$platform: the pick to wait for the click" wl_pick_waits "$first" "$picture_x" "$picture_y"
    wl_pointer move $((picture_x + 700)) $((picture_y + 20)) click left
    wl_assert_clipboard "$platform: --pick at 700,20" "$(wl_picture_colour 700 20)"

    e2e_case "$platform: a second start with --pick has the running copy pick and copy"
    wl_start_tintavo --pick
    wait_exit "$E2E_LAST_PID" 3000
    assert_eq "$platform: exit status of the second start" 0 "$E2E_STATUS"
    wait_until 5000 "$platform: the running copy's pick to wait for the click" wl_pick_waits "$first" "$picture_x" "$picture_y"
    wl_pointer move $((picture_x + 30)) $((picture_y + 900)) click left
    wl_assert_clipboard "$platform: the handed-over --pick at 30,900" "$(wl_picture_colour 30 900)"
}

pick_cases wayland

# Refused copies in sway's log so far.
refused_copies()
{
    grep -c 'Rejecting set_selection' "$E2E_TMP/logs/sway.log" || true
}

# message_beside MIXER: a message under "peek" reaches beyond the mixer's right edge, where only
# the picture shows otherwise: a line of its pixels there has the tooltip's light yellow.
message_beside()
{
    local x y w
    read -r _ _ _ x y w _ <<<"$1"
    timeout 5 grim -g "$((x + w + 5)),$((y + PEEK_Y)) 1x60" -t ppm - | tail -c 180 | od -An -v -tu1 -w3 |
        awk '$1 == 255 && $2 == 255 && $3 == 220 { found = 1 } END { exit !found }'
}

e2e_case "wayland: --pick in the desktop's picker, before any input, leaves the code on the swatch"
wl_restart_portal --without-stills
wl_stop_copies
wl_put_clipboard before
refused=$(refused_copies)
wl_start_tintavo --pick
wait_until 10000 "the desktop's picker to veil the screen" wl_pick_waits "$E2E_LAST_PID" "$picture_x" "$picture_y"
wl_pointer move $((picture_x + 300)) $((picture_y + 200)) click left
mixer=$(wl_wait_window '^Tintavo$')
wait_until 3000 "the message under peek" message_beside "$mixer"
# Past the second the copy waits for the focus: no copy was tried.
sleep 1
wl_assert_clipboard "the other program's text, kept" before
assert_eq "copies sway refused" "$refused" "$(refused_copies)"
wl_click_in "$mixer" "$SWATCH_X" "$SWATCH_Y"
wl_assert_clipboard "a click on the swatch" "$(wl_picture_colour 300 200)"

e2e_case "wayland: after that click, a handed-over --pick in the desktop's picker copies at once"
first=$E2E_LAST_PID
wl_start_tintavo --pick
wait_exit "$E2E_LAST_PID" 3000
wait_until 10000 "the desktop's picker to veil the screen" wl_pick_waits "$first" "$picture_x" "$picture_y"
wl_pointer move $((picture_x + 500)) $((picture_y + 100)) click left
wl_assert_clipboard "the handed-over --pick at 500,100" "$(wl_picture_colour 500 100)"
assert_eq "copies sway refused" "$refused" "$(refused_copies)"
