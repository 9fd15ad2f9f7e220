#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The regular close stores the colour and the frame's place in twips; the next start shows both,
# kept inside the screen.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

e2e_case "the stored colour and place are shown"
# R 86, G 52, B 18 packed red-first; the frame at 200, 100.
write_settings <<'INI'
[Exec]
nLeft=3000
nTop=1500
[Color]
c=1193046
INI
start_tintavo
wid=$(wait_window)
read -r x y _ _ <<<"$(wait_settled "$wid")"
assert_eq "frame position from the stored nLeft, nTop" "200 100" "$x $y"
read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "swatch of the stored colour" "$sx" "$sy" "86 52 18"

e2e_case "closed where it was moved, it comes back there"
# Neither the stored place nor the default, with odd numbers of pixels.
timeout 5 xdotool windowmove "$wid" 417 283
wait_until 3000 "the frame to stand at 417, 283 after windowmove" frame_at "$wid" "417 283"
wait_settled "$wid" >/dev/null
close_window "$wid"
wait_exit "$E2E_LAST_PID" 3000
assert_eq "exit status of the regular close" 0 "$E2E_STATUS"
assert_setting Color c 1193046
assert_setting Exec nLeft $((417 * 15))
assert_setting Exec nTop $((283 * 15))

start_tintavo
wid=$(wait_window)
read -r x y _ _ <<<"$(wait_settled "$wid")"
assert_eq "frame position at the next start" "417 283" "$x $y"
read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "swatch at the next start" "$sx" "$sy" "86 52 18"

e2e_case "closed partly off the screen, it is stored as it stood and comes back inside"
timeout 5 xdotool windowmove "$wid" -40 500
wait_until 3000 "the frame to stand at -40, 500 after windowmove" frame_at "$wid" "-40 500"
wait_settled "$wid" >/dev/null
close_window "$wid"
wait_exit "$E2E_LAST_PID" 3000
assert_setting Exec nLeft -600
assert_setting Exec nTop 7500

start_tintavo
wid=$(wait_window)
read -r x y _ _ <<<"$(wait_settled "$wid")"
assert_eq "frame position after a close at -40, 500" "0 500" "$x $y"
