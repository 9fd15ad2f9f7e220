#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A press on a channel bar sets that channel to the pointer's offset from the bar's left edge; a
# drag keeps going to the bar it started on, wherever the pointer goes, clamped to 0 and 255. The
# step arrows move all three channels by 16. Values are read back through the copy as #RRGGBB.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# The frame at 200, 100, so that the screen reaches far beyond the bars on both sides; the colour
# R 16, G 32, B 48.
write_settings <<'INI'
[Exec]
nLeft=3000
nTop=1500
[Color]
c=3153936
INI
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null

e2e_case "a click on each bar sets its channel"
while read -r channel offset expected; do
    click "$wid" $((BAR_LEFT + offset)) "${BAR_Y[channel]}"
    assert_copy "$wid" "click on bar $channel at offset $offset" "$expected"
done <<'ROWS'
0 58 #3A2030
1 110 #3A6E30
2 165 #3A6EA5
0 0 #006EA5
2 254 #006EFE
ROWS

e2e_case "a drag goes on beyond the window and across the other bars"
# channel, button, press offset, then the root points the drag moves through; the last is the release.
while read -r channel button offset path expected; do
    read -r x y <<<"$(bar_point "$wid" "$channel" "$offset")"
    pointer_to "$x" "$y"
    timeout 5 xdotool mousedown "$button"
    IFS=';' read -ra points <<<"$path"
    for point in "${points[@]}"; do
        case $point in
        bar*) read -r px py <<<"$(bar_point "$wid" "${point:3:1}" "${point:5}")" ;; # barC:OFFSET
        *) px=${point%,*} py=${point#*,} ;;
        esac
        timeout 5 xdotool mousemove --sync "$px" "$py"
    done
    timeout 5 xdotool mouseup "$button"
    assert_copy "$wid" "drag on bar $channel with button $button through $path" "$expected"
done <<ROWS
0 1 100 0,$((E2E_SCREEN_H - 1)) #006EFE
1 3 100 $((E2E_SCREEN_W - 1)),0 #00FFFE
2 1 100 0,500;bar0:30 #00FF1E
ROWS

e2e_case "the step arrows move all three channels by 16"
# From R 250, G 10, B 128: up to 255, 26, 144; down from there gives 240, not 239; and so on.
click "$wid" $((BAR_LEFT + 250)) "${BAR_Y[0]}"
click "$wid" $((BAR_LEFT + 10)) "${BAR_Y[1]}"
click "$wid" $((BAR_LEFT + 128)) "${BAR_Y[2]}"
assert_copy "$wid" "start of the steps" "#FA0A80"
while read -r arrow expected; do
    if [ "$arrow" = up ]; then click "$wid" "$STEP_UP_X" "$STEP_UP_Y"; else click "$wid" "$STEP_DOWN_X" "$STEP_DOWN_Y"; fi
    assert_copy "$wid" "step $arrow" "$expected"
done <<'ROWS'
up #FF1A90
down #F00A80
down #E00070
up #F01080
ROWS

e2e_case "on a display scaled by 1.5 the bar's end stays under the pointer"
stop_copies
write_settings <<'INI'
[Color]
c=3153936
INI
QT_SCALE_FACTOR=1.5 start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
# In device pixels: the red bar starts at 1.5 times BAR_LEFT; its plain lower part is used.
bar_left=$((BAR_LEFT * 3 / 2)) bar_y=$((BAR_PLAIN_Y[0] * 3 / 2))
click "$wid" $((bar_left + 150)) "$bar_y"
read -r x y <<<"$(client_point "$wid" $((SWATCH_X * 3 / 2)) $((SWATCH_Y * 3 / 2)))"
pointer_to "$x" "$y"
timeout 5 xdotool click 1
assert_clipboard "press at device offset 150" "#642030"
read -r x y <<<"$(client_point "$wid" $((bar_left + 149)) "$bar_y")"
assert_pixel "the bar's last pixel" "$x" "$y" "255 0 0"
assert_pixel "the pixel past the bar's end" $((x + 1)) "$y" "255 255 255"
