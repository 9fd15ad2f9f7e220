#!/usr/bin/env bash
# The regular close stores the colour and the frame's place in twips; the next start shows both.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# R 86, G 52, B 18 packed red-first; the frame stored at 200, 100.
write_settings <<'INI'
[Exec]
nLeft=3000
nTop=1500
[Color]
c=1193046
INI

start_tintavo
wid=$(wait_window)
read -r x y w h <<<"$(wait_settled "$wid")"
assert_eq "frame position from the stored nLeft, nTop" "200 100" "$x $y"
read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "swatch of the stored colour" "$sx" "$sy" "86 52 18"

# Somewhere neither stored nor the default, with odd pixel numbers.
timeout 5 xdotool windowmove "$wid" 417 283
_moved()
{
    [ "$(outer_geometry "$wid" | cut -d' ' -f1,2)" != "200 100" ]
}
wait_until 3000 "window $wid to leave 200, 100 after windowmove" _moved
read -r x y w h <<<"$(wait_settled "$wid")"
assert_eq "frame position after windowmove" "417 283" "$x $y"
e2e_note "closed at frame $x, $y"

pid=$E2E_LAST_PID
close_window "$wid"
wait_exit "$pid" 3000
assert_eq "exit status of the regular close" 0 "$E2E_STATUS"
assert_setting Color c 1193046
assert_setting Exec nLeft $((x * 15))
assert_setting Exec nTop $((y * 15))

start_tintavo
wid=$(wait_window)
read -r x2 y2 w2 h2 <<<"$(wait_settled "$wid")"
assert_eq "frame position at the next start" "$x $y" "$x2 $y2"
read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "swatch at the next start" "$sx" "$sy" "86 52 18"
