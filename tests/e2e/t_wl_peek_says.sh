#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a press on "peek" says on the Wayland desk, under the label where the user has just
# clicked: where the desktop has no colour-picker portal (no wlroots backend), where its picker
# fails (grim and slurp missing) and where it ends without a colour (Esc in it, which the wlroots
# backend answers as a failure), each a message of its own; Esc on our still ends the pick
# without a word. The messages are told apart by their pixels; their texts are the window
# tests' to read.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin --without-screenshot-backend

picture=$(wl_show_picture)
read -r _ _ _ picture_x picture_y _ <<<"$picture"

# The place under "peek" where its messages show, and beyond the mixer's edge.
under_peek()
{
    echo "$((mixer_x + 100)),$((mixer_y + PEEK_Y)) 600x120"
}

under_peek_shot()
{
    timeout 5 grim -g "$(under_peek)" -t ppm - | sha256sum | cut -d' ' -f1
}

# start_mixer [ENV...]: a fresh copy, started with ENV, its window at mixer, mixer_x, mixer_y.
start_mixer()
{
    wl_stop_copies
    wait_until 3000 "the last mixer to go" sh -c "! swaymsg -t get_tree | grep -q '\"name\": \"Tintavo\"'"
    env "$@" "$TINTAVO_BIN" >"$E2E_TMP/logs/tintavo.$((E2E_COPIES + 1)).log" 2>&1 &
    E2E_COPIES=$((E2E_COPIES + 1))
    E2E_LAST_PID=$!
    E2E_COPY_PIDS+=("$E2E_LAST_PID")
    mixer=$(wl_wait_window '^Tintavo$')
    read -r _ _ _ mixer_x mixer_y _ <<<"$mixer"
    # Let the start's check of the portal end before the press.
    sleep 0.5
    quiet=$(under_peek_shot)
}

# said WHAT: a message shows under "peek" within 3 s of the press and stays; its picture's hash
# goes to SAID.
said()
{
    local what=$1 last='' now=''
    _message_still()
    {
        now=$(under_peek_shot)
        [ "$now" != "$quiet" ] && [ "$now" = "$last" ] && return 0
        last=$now
        sleep 0.1
        return 1
    }
    wait_until 3000 "$what: a message under peek" _message_still
    sleep 1
    [ "$(under_peek_shot)" = "$now" ] || e2e_fail "$what: the message under peek went within a second"
    SAID=$now
    [ -z "${WL_SHOTS:-}" ] || grim -g "$(under_peek)" "$WL_SHOTS/${what// /-}.png"
}

nothing_said()
{
    local what=$1 i
    for i in 1 2 3 4 5; do
        sleep 0.2
        [ "$(under_peek_shot)" = "$quiet" ] || e2e_fail "$what: something shows under peek"
    done
}

e2e_case "no colour-picker portal: the press says so"
start_mixer
wl_click_in "$mixer" "$PEEK_X" "$PEEK_Y"
said "no portal"
no_portal=$SAID

e2e_case "the desktop's picker fails (no grim, no slurp): the press says so"
wl_restart_portal --without-picker-tools
start_mixer PATH="$WL_NO_PICKER_TOOLS"
wl_click_in "$mixer" "$PEEK_X" "$PEEK_Y"
said "no picker tools"
failed=$SAID
[ "$failed" != "$no_portal" ] || e2e_fail "the picker's failure says what a missing portal says"

e2e_case "Esc in the desktop's picker: the press says it ended without a colour"
wl_restart_portal --without-stills
start_mixer
wl_click_in "$mixer" "$PEEK_X" "$PEEK_Y"
_picker_shown()
{
    [ "$(wl_pixel $((picture_x + 4)) $((picture_y + 4)))" != "4 4 0" ]
}
wait_until 5000 "the desktop's picker to veil the screen" _picker_shown
wl_keys -k Escape
_picker_gone()
{
    ! _picker_shown
}
wait_until 3000 "the desktop's picker to go after Esc" _picker_gone
said "Esc in the picker"
if [ "$SAID" = "$no_portal" ] || [ "$SAID" = "$failed" ]; then
    e2e_fail "Esc in the picker says what a missing portal or a failed picker says"
fi

e2e_case "Esc on the still: nothing is said"
wl_restart_portal
start_mixer
wl_click_in "$mixer" "$PEEK_X" "$PEEK_Y"
_still_shown()
{
    wl_windows | awk -v pid="$E2E_LAST_PID" '$8 == pid && $4 == 0 && $5 == 0 { found = 1 } END { exit !found }'
}
wait_until 5000 "the still to be shown" _still_shown
wl_keys -k Escape
_still_gone()
{
    ! _still_shown
}
wait_until 3000 "the still to go" _still_gone
nothing_said "Esc on the still"
