#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --pick on the native Wayland desk copies the code of the pixel clicked, as the one-click pick
# does on X: a start with --pick, and a second start with --pick that hands the pick to the
# running copy. The code is read back as another Wayland program reads it.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin

picture=$(wl_show_picture)
read -r _ _ _ picture_x picture_y _ <<<"$picture"

# The pick waits for the click: our still of the screen is shown, or the desktop's own picker
# veils the screen.
pick_waits()
{
    local pid=$1
    wl_windows | awk -v pid="$pid" -v w="$WL_LAYOUT_W" -v h="$WL_LAYOUT_H" \
        '$8 == pid && $4 == 0 && $5 == 0 && $6 == w && $7 == h { found = 1 } END { exit !found }' && return 0
    [ "$(wl_pixel $((picture_x + 4)) $((picture_y + 4)))" != "4 4 0" ]
}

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
    wait_until 10000 "$platform: the pick to wait for the click" pick_waits "$first"
    wl_pointer move $((picture_x + 700)) $((picture_y + 20)) click left
    wl_assert_clipboard "$platform: --pick at 700,20" "$(wl_picture_colour 700 20)"

    e2e_case "$platform: a second start with --pick has the running copy pick and copy"
    wl_start_tintavo --pick
    wait_exit "$E2E_LAST_PID" 3000
    assert_eq "$platform: exit status of the second start" 0 "$E2E_STATUS"
    wait_until 5000 "$platform: the running copy's pick to wait for the click" pick_waits "$first"
    wl_pointer move $((picture_x + 30)) $((picture_y + 900)) click left
    wl_assert_clipboard "$platform: the handed-over --pick at 30,900" "$(wl_picture_colour 30 900)"
}

pick_cases wayland
