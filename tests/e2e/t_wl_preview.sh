#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The preview on the Wayland desk floats at its own size, as a window that belongs to the mixer,
# natively and under Xwayland, where it was tiled over half the screen. (sway places a floating
# window itself, centred over the one it belongs to, and gives a new window the focus: neither is
# the program's to choose there.)
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin
wl_show_picture >/dev/null

# The preview's size: 1755 twips square.
preview_size="$((1755 / 15)) $((1755 / 15))"

preview_cases()
{
    local platform=$1 mixer preview px py pw ph floating
    wl_stop_copies
    [ "$platform" = wayland ] || wl_use_xwayland
    wl_start_tintavo
    mixer=$(wl_wait_window '^Tintavo$')

    e2e_case "$platform: the preview floats at its size"
    wl_click_in "$mixer" "$PREVIEW_BUTTON_X" "$PREVIEW_BUTTON_Y"
    preview=$(wl_wait_window '^ドラッグで広がります$' 10000)
    read -r _ _ floating px py pw ph _ <<<"$preview"
    e2e_note "$platform: preview $floating at $px,$py, ${pw}x$ph"
    assert_eq "$platform: the preview's arrangement" floating "$floating"
    assert_eq "$platform: the preview's size" "$preview_size" "$pw $ph"
}

preview_cases wayland
preview_cases xwayland
