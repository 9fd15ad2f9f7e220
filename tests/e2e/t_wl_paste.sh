#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ctrl+V in the mixer on the Wayland desk sets its colour from the text another Wayland program
# (wl-copy) holds on the clipboard, in each family of notation the mixer reads; a text that is no
# colour leaves the colour as it was and a line under the code label says so. Each result is read
# from the swatch's pixels on the screen. Natively, and under Xwayland, where the text comes
# through the compositor's bridge.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin

# Under the code label, where the paste's message shows, and beyond the mixer's edge.
under_code_shot()
{
    timeout 5 grim -g "$((mixer_x + 100)),$((mixer_y + CODE_LABEL_Y + 8)) 600x60" -t ppm - | sha256sum | cut -d' ' -f1
}

# paste [STAY_MS]: Ctrl+V to the mixer; the typing tool's keyboard stays plugged in for STAY_MS
# after it, in the background (PASTE_PID): the toolkit hides a message when its window loses
# the keyboard, as it does when the tool's keyboard goes.
paste()
{
    wl_focused '^Tintavo$' || e2e_fail "the mixer lost the focus before the paste"
    if [ -n "${1:-}" ]; then
        wl_keys -M ctrl -k v -m ctrl -s "$1" &
        PASTE_PID=$!
    else
        wl_keys -M ctrl -k v -m ctrl
    fi
}

# paste_cases PLATFORM: the cases on a copy started on "wayland" or "xwayland".
paste_cases()
{
    local platform=$1 text expected quiet
    wl_stop_copies
    [ "$platform" = wayland ] || wl_use_xwayland
    # R 58, G 110, B 165 packed red-first.
    write_settings <<INI
[Color]
c=10841658
INI
    wl_start_tintavo
    mixer=$(wl_wait_window '^Tintavo$')
    read -r _ _ _ mixer_x mixer_y _ <<<"$mixer"
    local swatch_x=$((mixer_x + SWATCH_X)) swatch_y=$((mixer_y + SWATCH_Y))
    wl_assert_pixel "$platform: the stored colour" "$swatch_x" "$swatch_y" "58 110 165"

    e2e_case "$platform: each family of colour text pasted from wl-copy shows on the swatch"
    while IFS='|' read -r text expected; do
        wl_put_clipboard "$text"
        paste
        wl_assert_pixel "$platform: pasted '$text'" "$swatch_x" "$swatch_y" "$expected"
    done <<'ROWS'
#FF8000|255 128 0
rebeccapurple|102 51 153
0x3A6EA5|58 110 165
12, 200, 7|12 200 7
rgb(100% 0% 50% / 0.5)|255 0 128
hsl(0.5turn 100% 25%)|0 128 128
oklch(70% 0.4 150)|0 194 72
color(srgb 0.2 0.4 0.6)|51 102 153
ROWS

    e2e_case "$platform: a text that is no colour changes nothing and says so"
    quiet=$(under_code_shot)
    wl_put_clipboard "not a colour at all"
    paste 3000
    _message_shown()
    {
        [ "$(under_code_shot)" != "$quiet" ]
    }
    wait_until 3000 "$platform: a message under the code label" _message_shown
    wl_assert_pixel "$platform: after the garbage paste" "$swatch_x" "$swatch_y" "51 102 153"
    wait "$PASTE_PID"
}

paste_cases wayland
paste_cases xwayland
