#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bars in OKLCH: a drag along the chroma bar to a colour outside sRGB copies the mapped
# colour's oklch() and shows it on the swatch; the bars' menu, opened by the right button's click, goes
# back to RGB with the colour as it was, and the choice is stored.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# #3A6EA5, oklch(52.8% 0.10358 251.54), on OKLCH bars; the notation oklch().
write_settings <<'INI'
[Exec]
nLeft=3000
nTop=1500
Ctype=7
Model=3
[Color]
c=10841658
INI
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
assert_copy "$wid" "the colour as it starts" "oklch(52.8% 0.10358 251.54)"

e2e_case "a drag along the OKLCH chroma bar past the window copies the mapped colour"
# Chroma 0.37 at that lightness and hue lies far outside sRGB: the mapping lowers the chroma to
# 0.1863, where plain clipping would give another colour.
read -r x y <<<"$(bar_point "$wid" 1 30)"
pointer_to "$x" "$y"
timeout 5 xdotool mousedown 1
read -r x y <<<"$(bar_point "$wid" 1 127)"
timeout 5 xdotool mousemove --sync "$x" "$y"
timeout 5 xdotool mousemove --sync $((E2E_SCREEN_W - 1)) "$y"
timeout 5 xdotool mouseup 1
read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
assert_pixel "the swatch after the drag" "$sx" "$sy" "0 105 214"
assert_copy "$wid" "the chroma dragged to its end" "oklch(53.6% 0.1863 256.47)"

e2e_case "the bars' menu goes back to RGB with the colour kept, and stores the choice"
click "$wid" $((BAR_LEFT + 200)) "${BAR_Y[0]}" 3
# The menu takes the keyboard when it opens: its first item is RGB.
sleep 0.3
timeout 5 xdotool key --clearmodifiers Down Return
wait_setting Exec Model 0
# In RGB a click on the red bar sets red alone, as ever.
click "$wid" $((BAR_LEFT + 58)) "${BAR_Y[0]}"
assert_copy "$wid" "red set in RGB" "oklch(54.87% 0.17562 263.95)"
assert_pixel "the swatch in RGB" "$sx" "$sy" "58 105 214"
