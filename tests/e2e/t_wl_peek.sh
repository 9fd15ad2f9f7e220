#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# "peek" on the Wayland desk (sway, the desktop portal with its wlroots backend) where the
# desktop gives no still of the screen: a press on it opens the desktop's own picker, a click on
# a pixel of the test picture adopts that exact pixel (the swatch shows it, a click on the swatch
# copies its code), and Esc in the picker leaves the colour as it was; natively and under Xwayland.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin --without-stills

picture=$(wl_show_picture)
read -r _ _ _ picture_x picture_y picture_w picture_h _ <<<"$picture"

# The desktop's picker (slurp) veils the screen while it waits for the click.
picker_shown()
{
    [ "$(wl_pixel $((picture_x + 4)) $((picture_y + 4)))" != "4 4 0" ]
}

# The portal's answers so far, as its log gives them.
portal_answers()
{
    grep -c '^XDP: sending response' "$E2E_TMP/logs/portal.log" || true
}

peek()
{
    local answers
    answers=$(portal_answers)
    wl_click_in "$mixer" "$PEEK_X" "$PEEK_Y"
    wait_until 5000 "the desktop's picker to veil the screen" picker_shown
    WL_ANSWERS_BEFORE=$answers
}

portal_answered()
{
    (($(portal_answers) > WL_ANSWERS_BEFORE))
}

# assert_swatch WHAT "R G B": the swatch shows that colour within 2 s.
assert_swatch()
{
    local what=$1 expected=$2 found=''
    local deadline=$(($(now_ms) + 2000))
    until found=$(wl_pixel $((mixer_x + SWATCH_X)) $((mixer_y + SWATCH_Y))) && [ "$found" = "$expected" ]; do
        (($(now_ms) < deadline)) || e2e_fail "$what (swatch pixel as R G B): expected '$expected', found '$found'"
        sleep 0.02
    done
}

rgb_of()
{
    local code=${1#\#}
    echo "$((16#${code:0:2})) $((16#${code:2:2})) $((16#${code:4:2}))"
}

# peek_cases PLATFORM: the cases on a copy started on "wayland" or "xwayland".
peek_cases()
{
    local platform=$1 x y expected start before windows_before
    wl_stop_copies
    [ "$platform" = wayland ] || wl_use_xwayland
    wl_start_tintavo
    mixer=$(wl_wait_window '^Tintavo$')
    read -r _ _ _ mixer_x mixer_y _ <<<"$mixer"

    e2e_case "$platform: the click in the desktop's picker adopts the exact pixel"
    # The picture's corners and both sides of a step of its blue, clear of the mixer.
    while read -r x y; do
        start=$(now_ms)
        peek
        wl_pointer move $((picture_x + x)) $((picture_y + y)) click left
        expected=$(wl_picture_colour "$x" "$y")
        assert_swatch "$platform: picked at $x,$y of the picture" "$(rgb_of "$expected")"
        e2e_note "$platform: picture $x,$y: $expected in $(($(now_ms) - start)) ms from the press on peek"
        wl_click_in "$mixer" "$SWATCH_X" "$SWATCH_Y"
        wl_assert_clipboard "$platform: picked at $x,$y of the picture" "$expected"
    done <<ROWS
0 0
$((picture_w - 1)) $((picture_h - 1))
255 300
256 300
ROWS

    e2e_case "$platform: Esc in the desktop's picker: the colour stays"
    before=$(wl_pixel $((mixer_x + SWATCH_X)) $((mixer_y + SWATCH_Y)))
    windows_before=$(wl_windows | cut -d' ' -f1 | sort)
    peek
    wl_pointer move $((picture_x + 100)) $((picture_y + 100))
    wait_until 5000 "the portal to answer Esc" escape_answered
    sleep 0.5
    assert_swatch "$platform: after Esc" "$before"
    assert_eq "$platform: windows after Esc" "$windows_before" "$(wl_windows | cut -d' ' -f1 | sort)"
}

# A key typed while the picker takes in the typing tool's keyboard may be lost: Esc again then,
# as a user would.
escape_answered()
{
    wl_keys -k Escape
    local deadline=$(($(now_ms) + 500))
    until portal_answered; do
        (($(now_ms) < deadline)) || return 1
        sleep 0.02
    done
}

peek_cases wayland
peek_cases xwayland
