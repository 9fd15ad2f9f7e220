#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A drag that starts on "peek" adopts the colour of the screen pixel under the pointer at the
# release, wherever that is: the desktop, another program's window, the mixer itself; with any
# button, with each release of a chord; also on a scaled display. The adopted colour is read back
# through the copy as #RRGGBB.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v xsetroot >/dev/null || e2e_fail "xsetroot is missing (scripts/setup.sh test installs it)"
e2e_begin

xsetroot -solid '#123456'
# Another program's window, from 300, 400 to 499, 549; the mixer stands at the top right.
show_colour 300 400 200 150 A95B9C
assert_pixel "the plain window" 300 400 "169 91 156"
assert_pixel "the desktop" 299 400 "18 52 86"

# The display's scale as a fraction: it turns the window's own pixels into device pixels.
scale_num=1 scale_den=1
scaled_point()
{
    client_point "$wid" $(($1 * scale_num / scale_den)) $(($2 * scale_num / scale_den))
}

# pick BUTTON X,Y...: presses BUTTON on "peek", moves through the root points, releases on the last.
pick()
{
    local button=$1 point x y
    shift
    read -r x y <<<"$(scaled_point "$PEEK_X" "$PEEK_Y")"
    pointer_to "$x" "$y"
    timeout 5 xdotool mousedown "$button"
    for point in "$@"; do
        timeout 5 xdotool mousemove --sync "${point%,*}" "${point#*,}"
    done
    timeout 5 xdotool mouseup "$button"
}

copy_reads()
{
    read -r x y <<<"$(scaled_point "$SWATCH_X" "$SWATCH_Y")"
    pointer_to "$x" "$y"
    timeout 5 xdotool click 1
    assert_clipboard "$1" "$2"
}

start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null

e2e_case "the pixel at the release is adopted, not one passed on the way"
while read -r button path expected; do
    IFS=';' read -ra points <<<"$path"
    pick "$button" "${points[@]}"
    copy_reads "pick with button $button through $path" "$expected"
done <<'ROWS'
1 400,475;700,700 #123456
1 700,700;400,475 #A95B9C
3 400,475;700,700 #123456
3 700,700;400,475 #A95B9C
2 700,700;300,549 #A95B9C
ROWS

e2e_case "with two buttons held each release adopts the pixel under it, the last one last"
read -r x y <<<"$(scaled_point "$PEEK_X" "$PEEK_Y")"
pointer_to "$x" "$y"
timeout 5 xdotool mousedown 1 mousemove --sync 400 475 mousedown 3 mouseup 1
timeout 5 xdotool mousemove --sync 700 700 mouseup 3
copy_reads "left pressed, right pressed, left released on the window, right on the desktop" "#123456"

e2e_case "a release inside the mixer adopts the pixel there"
# While the pick lasts the palette covers "peek": a release where the press was takes its pixel.
read -r px py <<<"$(scaled_point "$PEEK_X" "$PEEK_Y")"
before=$("$E2E_PROBE" pixel "$px" "$py")
pointer_to "$px" "$py"
timeout 5 xdotool mousedown 1
_palette_shown()
{
    under=$("$E2E_PROBE" pixel "$px" "$py")
    [ "$under" != "$before" ]
}
wait_until 2000 "the palette to cover peek during the pick" _palette_shown
timeout 5 xdotool mousemove --sync 400 475 mousemove --sync "$px" "$py" mouseup 1
read -r r g b <<<"$under"
copy_reads "release on the palette where the press was" "$(printf '#%02X%02X%02X' "$r" "$g" "$b")"

e2e_case "the exact pixel at the edge of a window, also on a display scaled by 1.5"
for scale in 1/1 3/2; do
    scale_num=${scale%/*} scale_den=${scale#*/}
    if [ "$scale" = 3/2 ]; then
        stop_copies
        QT_SCALE_FACTOR=1.5 start_tintavo
        wid=$(wait_window)
        wait_settled "$wid" >/dev/null
    fi
    while read -r point expected; do
        pick 1 700,700 "$point"
        copy_reads "scale $scale, release at $point" "$expected"
    done <<'ROWS'
300,400 #A95B9C
299,400 #123456
499,549 #A95B9C
499,550 #123456
ROWS
done
