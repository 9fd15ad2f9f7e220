#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A double-click on the swatch ends the program at once and stores nothing of the run; the same
# double-click on the "copy" caption lying on the swatch does not end it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

write_settings <<'INI'
[Color]
c=255
INI

e2e_case "double-click on the swatch"
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
after_start=$(settings_checksum)
pid=$E2E_LAST_PID
double_click "$wid" "$SWATCH_X" "$SWATCH_Y"
clicked=$(now_ms)
wait_exit "$pid" 1000
e2e_note "ended $(($(now_ms) - clicked)) ms after the double-click"
assert_eq "exit status" 0 "$E2E_STATUS"
assert_setting Color c 255
assert_no_setting Exec nLeft
assert_no_setting Exec nTop
assert_eq "settings file checksum against the one after start" "$after_start" "$(settings_checksum)"

e2e_case "double-click on the copy caption"
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
double_click "$wid" "$COPY_LABEL_X" "$COPY_LABEL_Y"
sleep 1 # well past the double-click interval
running "$E2E_LAST_PID" || e2e_fail "the program ended after a double-click on the copy caption"
assert_eq "clipboard after clicks on the caption" "#FF0000" "$(timeout 3 xclip -o -selection clipboard 2>&1 || true)"
