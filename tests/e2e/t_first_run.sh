#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# First start with no settings: the window stands at the top right corner, above the others,
# shows black, and the start stores only what the load stores.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

start_tintavo
wid=$(wait_window)
e2e_note "exec to mapped: $(($(now_ms) - E2E_START_MS)) ms"

read -r x y w _ <<<"$(wait_settled "$wid")"
assert_eq "frame right edge" "$E2E_SCREEN_W" "$((x + w))"
assert_eq "frame top" 0 "$y"
read -r cx cy cw ch <<<"$(client_geometry "$wid")"
assert_eq "client size" "263x118" "${cw}x${ch}"

case " $(net_wm_state "$wid" | tr -d ,) " in
*" _NET_WM_STATE_ABOVE "*) ;;
*) e2e_fail "_NET_WM_STATE: expected _NET_WM_STATE_ABOVE among '$(net_wm_state "$wid")'" ;;
esac

read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "swatch" "$sx" "$sy" "0 0 0"

# The notation is the last of the start's writes.
wait_until 2000 "the start to store Ctype" setting Exec Ctype >/dev/null
assert_setting Path App "$(dirname "$TINTAVO_BIN")"
assert_setting Exec Ctype 0
assert_no_setting Exec TOPMOST
assert_no_setting Color c
assert_no_setting Exec nLeft
assert_no_setting Exec nTop
