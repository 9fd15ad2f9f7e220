#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --pick under Xwayland copies the code of the pixel clicked where both kinds of program read it:
# an X program from the X clipboard, a Wayland program from the Wayland one through the
# compositor's bridge, which puts the Wayland clipboard back over the X one whenever an X window
# takes the focus until it has read ours. Through our still of the screen, a start with --pick
# and a second start that hands the pick to the running copy; then through the desktop's own
# picker, where the desktop gives no still.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin

picture=$(wl_show_picture)
read -r _ _ _ picture_x picture_y _ <<<"$picture"

# assert_both_clipboards WHAT EXPECTED: the Wayland clipboard reads EXPECTED within 2 s, and so
# does the X one.
assert_both_clipboards()
{
    local what=$1 expected=$2 found=''
    wl_assert_clipboard "$what, read by a Wayland program" "$expected"
    local deadline=$(($(now_ms) + 2000))
    until found=$(timeout 3 xclip -o -selection clipboard 2>/dev/null) && [ "$found" = "$expected" ]; do
        (($(now_ms) < deadline)) || e2e_fail "$what, read by an X program: expected '$expected', found '${found:-(nothing)}'"
        sleep 0.02
    done
}

# pick_at PID X Y: waits for the pick of copy PID, then clicks the picture's pixel X, Y.
pick_at()
{
    wait_until 10000 "the pick to wait for the click" wl_pick_waits "$1" "$picture_x" "$picture_y"
    wl_pointer move $((picture_x + $2)) $((picture_y + $3)) click left
}

wl_use_xwayland
wl_put_clipboard before

e2e_case "xwayland: a start with --pick copies the code to both clipboards"
wl_start_tintavo --pick
first=$E2E_LAST_PID
pick_at "$first" 700 20
assert_both_clipboards "--pick at 700,20" "$(wl_picture_colour 700 20)"

e2e_case "xwayland: a second start with --pick has the running copy pick and copy"
wl_put_clipboard again
wl_start_tintavo --pick
wait_exit "$E2E_LAST_PID" 3000
assert_eq "exit status of the second start" 0 "$E2E_STATUS"
pick_at "$first" 30 900
assert_both_clipboards "the handed-over --pick at 30,900" "$(wl_picture_colour 30 900)"

# The desktop's picker is a program of its own, which the focus leaves for the mixer at its end.
e2e_case "xwayland: --pick through the desktop's picker copies the code to both clipboards"
wl_restart_portal --without-stills
wl_stop_copies
wl_put_clipboard "before the desktop's picker"
wl_start_tintavo --pick
pick_at "$E2E_LAST_PID" 300 200
assert_both_clipboards "--pick in the desktop's picker at 300,200" "$(wl_picture_colour 300 200)"
