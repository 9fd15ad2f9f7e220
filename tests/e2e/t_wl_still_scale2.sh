#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The pick from a still on a Wayland output at scale 2: every device pixel can be picked, the
# odd ones too. Our pointer stands in the middle of a pixel of the layout, which at scale 2 is
# the corner between four device pixels: the one below and right of it is taken, and the arrow
# keys then move the pick by one device pixel.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin --scale 2
export QT_LOGGING_RULES="tintavo.still.info=true"

picture=$(wl_show_picture)
read -r _ _ _ picture_x picture_y _ <<<"$picture"

still_shown()
{
    wl_windows | awk -v pid="$E2E_LAST_PID" -v w="$WL_LAYOUT_W" -v h="$WL_LAYOUT_H" \
        '$8 == pid && $4 == 0 && $5 == 0 && $6 == w && $7 == h { found = 1 } END { exit !found }'
}
still_gone()
{
    ! still_shown
}

wl_start_tintavo
mixer=$(wl_wait_window '^Tintavo$')

# pick X Y KEYS: peek, the pointer to the layout's pixel X, Y of the picture, the keys (names
# joined by commas, "-" for none), then Enter; a click on the swatch copies the code.
pick()
{
    local x=$1 y=$2 key keys=()
    [ "$3" = - ] || for key in ${3//,/ }; do keys+=(-k "$key"); done
    wl_click_in "$mixer" "$PEEK_X" "$PEEK_Y"
    wait_until 5000 "the still to be shown over the whole screen" still_shown
    wl_pointer move $((picture_x + x)) $((picture_y + y))
    wl_keys "${keys[@]}" -k Return
    wait_until 3000 "the still to go" still_gone
    wl_click_in "$mixer" "$SWATCH_X" "$SWATCH_Y"
}

e2e_case "scale 2: the device pixel under the pointer, and its neighbours by the arrow keys"
# Clear of the mixer, which stands in the middle of the layout's 640 x 512.
while read -r x y keys device_x device_y; do
    pick "$x" "$y" "$keys"
    wl_assert_clipboard "scale 2: layout pixel $x,$y, then keys $keys" "$(wl_picture_colour "$device_x" "$device_y")"
done <<'ROWS'
100 100 - 201 201
100 100 Left 200 201
30 400 Up,Left 60 800
127 20 Right 256 41
ROWS
e2e_note "$(grep -h 'still of' "$E2E_TMP"/logs/tintavo.*.log | tail -n 1)"
