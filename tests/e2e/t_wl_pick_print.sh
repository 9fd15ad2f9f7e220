#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The pick for scripts on the Wayland desk, natively and under Xwayland: `tintavo --pick --print`
# picks from a still of the screen, with no mixer window, prints the code of the exact pixel of
# the test picture clicked and ends with status 0; Esc ends it with status 1, printing nothing.
# Where no still can be taken the desktop's picker picks, and a picker that fails ends the pick
# with status 1 and the reason in one line. No settings file is written.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin

picture=$(wl_show_picture)
read -r _ _ _ picture_x picture_y _ <<<"$picture"
out=$E2E_TMP/out.txt

# The still is shown: a full-screen window of the pick's.
still_shown()
{
    wl_windows | awk -v pid="$1" -v w="$WL_LAYOUT_W" -v h="$WL_LAYOUT_H" \
        '$8 == pid && $4 == 0 && $5 == 0 && $6 == w && $7 == h { found = 1 } END { exit !found }'
}

# print_pick FORMAT: a pick for scripts, left once its still is on the screen; E2E_LAST_PID.
print_pick()
{
    E2E_COPIES=$((E2E_COPIES + 1))
    "$TINTAVO_BIN" --pick --print "--format=$1" >"$out" 2>"$E2E_TMP/logs/tintavo.$E2E_COPIES.log" &
    E2E_LAST_PID=$!
    E2E_COPY_PIDS+=("$E2E_LAST_PID")
    wait_until 10000 "the pick's still" still_shown "$E2E_LAST_PID"
    # The still bears the program's title too.
    assert_eq "mixer windows during the pick" "" \
        "$(wl_windows '^Tintavo$' | awk -v w="$WL_LAYOUT_W" -v h="$WL_LAYOUT_H" '!($6 == w && $7 == h)')"
}

for platform in wayland xwayland; do
    [ "$platform" = wayland ] || wl_use_xwayland
    e2e_case "$platform: a click on the still prints the exact pixel and ends with status 0"
    while read -r x y format printed; do
        print_pick "$format"
        wl_pointer move $((picture_x + x)) $((picture_y + y)) click left
        clicked=$(now_ms)
        # At once: nothing is copied, so nothing waits for the focus to come back as a copy
        # does (a second under Xwayland).
        wait_exit "$E2E_LAST_PID" 600
        e2e_note "$platform: ended $(($(now_ms) - clicked)) ms after the click"
        assert_eq "$platform: status of the pick at $x,$y" 0 "$E2E_STATUS"
        assert_eq "$platform: what the pick at $x,$y printed" "$printed" "$(cat "$out")"
    done <<ROWS
256 301 hex $(wl_picture_colour 256 301)
255 300 decimal 255, 44, 1
ROWS

    e2e_case "$platform: Esc ends the pick with status 1, printing nothing"
    print_pick hex
    wl_pointer move $((picture_x + 500)) $((picture_y + 600))
    wl_keys -k Escape
    wait_exit "$E2E_LAST_PID" 3000
    assert_eq "$platform: status of the pick ended by Esc" 1 "$E2E_STATUS"
    assert_eq "$platform: what the pick ended by Esc printed" "" "$(cat "$out")"
done

# Where no still can be taken the desktop's own picker (slurp) veils the screen.
export QT_QPA_PLATFORM=wayland
unset DISPLAY
picker_shown()
{
    [ "$(wl_pixel $((picture_x + 4)) $((picture_y + 4)))" != "4 4 0" ]
}
wl_restart_portal --without-stills
e2e_case "no still: a click in the desktop's picker prints the exact pixel and ends with status 0"
"$TINTAVO_BIN" --pick --print >"$out" 2>"$E2E_TMP/logs/portal-pick.log" &
E2E_LAST_PID=$!
E2E_COPY_PIDS+=("$E2E_LAST_PID")
wait_until 10000 "the desktop's picker to veil the screen" picker_shown
wl_pointer move $((picture_x + 700)) $((picture_y + 20)) click left
wait_exit "$E2E_LAST_PID" 5000
assert_eq "status of the pick in the desktop's picker" 0 "$E2E_STATUS"
assert_eq "what the pick in the desktop's picker printed" "$(wl_picture_colour 700 20)" "$(cat "$out")"

wl_restart_portal --without-picker-tools
e2e_case "the desktop's picker fails: status 1, nothing printed, the reason in one line"
err=$E2E_TMP/err.txt
E2E_STATUS=0
timeout 10 env PATH="$WL_NO_PICKER_TOOLS" "$TINTAVO_BIN" --pick --print >"$out" 2>"$err" || E2E_STATUS=$?
assert_eq "status of the pick whose desktop picker failed" 1 "$E2E_STATUS"
assert_eq "what the pick whose desktop picker failed printed" "" "$(cat "$out")"
assert_eq "lines it said" 1 "$(grep -c '^tintavo: ' "$err")"
e2e_note "it said: $(cat "$err")"
assert_eq "the settings file after the picks for scripts" absent "$(settings_checksum)"
