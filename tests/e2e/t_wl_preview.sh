#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The preview on the Wayland desk floats at its own size, as a window that belongs to the mixer,
# and the mixer keeps the focus; under Xwayland, where the program places it, it stands beside
# the mixer.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin
wl_show_picture >/dev/null

# The preview's size: 1755 twips square.
preview_size="$((1755 / 15)) $((1755 / 15))"

preview_cases()
{
    local platform=$1 mixer preview mx my mw mh px py pw ph floating
    stop_copies --no-wait
    [ "$platform" = wayland ] || wl_use_xwayland
    wl_start_tintavo
    mixer=$(wl_wait_window '^Tintavo$')
    wl_click_in "$mixer" 60 60
    wait_until 2000 "the mixer to have the focus" wl_focused '^Tintavo$'

    e2e_case "$platform: the preview floats at its size and the mixer keeps the focus"
    wl_click_in "$mixer" "$PREVIEW_BUTTON_X" "$PREVIEW_BUTTON_Y"
    preview=$(wl_wait_window '^ドラッグで広がります$' 5000)
    read -r _ _ floating px py pw ph _ <<<"$preview"
    e2e_note "$platform: preview $floating at $px,$py, ${pw}x$ph"
    assert_eq "$platform: the preview's arrangement" floating "$floating"
    assert_eq "$platform: the preview's size" "$preview_size" "$pw $ph"
    wl_focused '^Tintavo$' || e2e_fail "$platform: the mixer lost the focus to the preview: $(wl_windows)"
    if [ "$platform" = xwayland ]; then
        # Where the program may place its windows, the preview stands beside the mixer.
        read -r _ _ _ mx my mw mh _ <<<"$(wl_window '^Tintavo$')"
        ((px + pw <= mx || px >= mx + mw || py + ph <= my || py >= my + mh)) ||
            e2e_fail "xwayland: the preview at $px,$py ${pw}x$ph lies over the mixer at $mx,$my ${mw}x$mh"
    fi
}

preview_cases wayland
preview_cases xwayland
