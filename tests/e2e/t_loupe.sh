#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# While a pick is in progress a loupe beside the pointer shows the screen around the hot spot
# magnified, never under the hot spot, flipped at the screen's edges, and hidden at the release;
# the arrow keys nudge the pointer a device pixel at a time (ten with Shift) and the release still
# adopts the pixel under it. A flick onto the place where the loupe stood samples what lies there,
# never the loupe: over the desktop, over a window the server draws, over one whose program
# draws it and over the mixer's own palette, while the button is held and at a release right
# after the flick. A loupe whose window another program destroyed is made again at the next pick.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v xsetroot >/dev/null || e2e_fail "xsetroot is missing (scripts/setup.sh test installs it)"
e2e_begin

xsetroot -solid '#123456'
# A plain window whose left edge is at x 400: one pixel left of it the desktop shows.
show_colour 400 300 300 300 A95B9C
printf '[Exec]\nnLeft=0\nnTop=0\n' | write_settings
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null

# The loupe: the window of its size, 122 x 138; its place while it is shown.
loupe_geometry()
{
    local id
    id=$(xwininfo -root -tree 2>/dev/null | awk '/ 122x138\+/ && !found { print $1; found = 1 }')
    [ -n "$id" ] && is_viewable "$id" || return 0
    xwininfo -id "$id" | awk -F': *' '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        END { print x, y }'
}

press_peek()
{
    local x y
    read -r x y <<<"$(client_point "$wid" "$PEEK_X" "$PEEK_Y")"
    pointer_to "$x" "$y"
    timeout 5 xdotool mousedown 1
}

e2e_case "the loupe follows the pointer beside it and magnifies the pixels there"
press_peek
timeout 5 xdotool mousemove --sync 398 400
loupe=''
_loupe_shown()
{
    loupe=$(loupe_geometry)
    [ -n "$loupe" ]
}
wait_until 3000 "the loupe" _loupe_shown
read -r lx ly <<<"$loupe"
assert_eq "loupe beside the pointer" "422 424" "$lx $ly"
# Each screen pixel is drawn 8 x 8 from 1, 1 inside the loupe; the hot spot's is the middle one
# (index 7). Two pixels left of the window's edge the desktop shows, the window from index 9 on.
assert_pixel "magnified desktop pixel under the hot spot" $((lx + 1 + 7 * 8 + 4)) $((ly + 1 + 4 * 8 + 4)) "18 52 86"
assert_pixel "magnified window pixel right of it" $((lx + 1 + 10 * 8 + 4)) $((ly + 1 + 4 * 8 + 4)) "169 91 156"

e2e_case "the arrow keys nudge the pointer one pixel, Shift ten, and the release adopts it"
timeout 5 xdotool key Right Right
eval "$(timeout 5 xdotool getmouselocation --shell)"
assert_eq "pointer after two nudges right" "400 400" "$X $Y"
timeout 5 xdotool key shift+Down
eval "$(timeout 5 xdotool getmouselocation --shell)"
assert_eq "pointer after a nudge down with Shift" "400 410" "$X $Y"
timeout 5 xdotool mouseup 1
_loupe_hidden()
{
    [ -z "$(loupe_geometry)" ]
}
wait_until 3000 "the loupe to hide at the release" _loupe_hidden
assert_copy "$wid" "the colour under the nudged pointer" "#A95B9C"

e2e_case "at the bottom right corner the loupe flips to stay on the screen, clear of the hot spot"
press_peek
# A second pick shows the loupe beside the pointer at once, not where the last pick left it.
eval "$(timeout 5 xdotool getmouselocation --shell)"
wait_until 3000 "the loupe" _loupe_shown
read -r lx ly <<<"$loupe"
assert_eq "loupe beside the pointer as the second pick begins" "$((X + 24)) $((Y + 24))" "$lx $ly"
timeout 5 xdotool mousemove --sync 1270 1015
wait_until 3000 "the loupe" _loupe_shown
read -r lx ly <<<"$loupe"
assert_eq "loupe flipped above and left" "$((1270 - 24 - 122)) $((1015 - 24 - 138))" "$lx $ly"
timeout 5 xdotool mouseup 1
wait_until 3000 "the loupe to hide at the release" _loupe_hidden

e2e_case "a flick onto the loupe's place samples the screen there, not the loupe, while the button is held"
# The pointer rests at 1000, 600 with the loupe beside it at 1024, 624, then jumps in one move onto
# a place the loupe covered: into its code strip (84, 154) and onto its framed middle (80, 80).
# Under the loupe lie in turn the desktop, a window the server draws, one its program draws.
swatch_pixel()
{
    read -r x y <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
    assert_pixel "$1 (the swatch)" "$x" "$y" "$2"
}
while read -r surface colour; do
    helper=''
    case $surface in
    plain) show_colour 900 500 380 524 "$colour" && helper=$E2E_HELPER_PID ;;
    drawn) show_drawn_colour 900 500 380 524 "$colour" && helper=$E2E_HELPER_PID ;;
    esac
    expected=$(printf '%d %d %d' "0x${colour:0:2}" "0x${colour:2:2}" "0x${colour:4:2}")
    for flick in 84,154 80,80; do
        press_peek
        timeout 5 xdotool mousemove --sync 1000 600
        # The loupe is drawn: its black frame's corner.
        assert_pixel "the loupe at 1024, 624" 1024 624 "0 0 0"
        timeout 5 xdotool mousemove --sync $((1000 + ${flick%,*})) $((600 + ${flick#*,}))
        swatch_pixel "over the $surface, a flick by $flick" "$expected"
        timeout 5 xdotool mouseup 1
        wait_until 3000 "the loupe to hide at the release" _loupe_hidden
        assert_copy "$wid" "the $surface's colour adopted after a flick by $flick" "#$colour"
        # A flick and the release at once: the release adopts what lies under the loupe's place.
        press_peek
        timeout 5 xdotool mousemove --sync 1000 600
        assert_pixel "the loupe at 1024, 624" 1024 624 "0 0 0"
        timeout 5 xdotool mousemove --sync $((1000 + ${flick%,*})) $((600 + ${flick#*,})) mouseup 1
        wait_until 3000 "the loupe to hide at the release" _loupe_hidden
        # Away from the swatch first: two copies in a row would make a double-click.
        pointer_to 1200 100
        assert_copy "$wid" "the $surface's colour adopted at a release right after a flick by $flick" "#$colour"
        pointer_to 1200 150
    done
    [ -z "$helper" ] || stop_helper "$helper"
done <<'ROWS'
desktop 123456
plain A95B9C
drawn 3A6EA5
ROWS

e2e_case "a flick onto the mixer's own palette where the loupe stood samples the palette"
# The palette covers the bottom strip while the pick lasts; its pixel in the middle of the hue
# strip is read while the loupe is away, then the pointer rests 50 left and 30 up of it with the
# loupe over that pixel, and jumps onto it.
read -r tx ty <<<"$(client_point "$wid" "$HUE_STRIP_X" "$HUE_STRIP_Y")"
before=$("$E2E_PROBE" pixel "$tx" "$ty")
press_peek
palette=''
_palette_drawn()
{
    palette=$("$E2E_PROBE" pixel "$tx" "$ty")
    [ "$palette" != "$before" ]
}
wait_until 2000 "the palette to cover the strip" _palette_drawn
timeout 5 xdotool mousemove --sync $((tx - 50)) $((ty - 30))
assert_pixel "the loupe over the palette" $((tx - 26)) $((ty - 6)) "0 0 0"
timeout 5 xdotool mousemove --sync "$tx" "$ty"
swatch_pixel "the palette, a flick by 50,30" "$palette"
timeout 5 xdotool mouseup 1
wait_until 3000 "the loupe to hide at the release" _loupe_hidden

e2e_case "a loupe destroyed by another program comes back at the next pick"
loupe_ids=$(xwininfo -root -tree 2>/dev/null | awk '/ 122x138\+/ { print $1 }')
[ "$(count_lines "$loupe_ids")" -eq 1 ] || e2e_fail "expected one loupe window, found: ${loupe_ids//$'\n'/ }"
"$E2E_PROBE" destroy "$loupe_ids"
press_peek
timeout 5 xdotool mousemove --sync 398 400
wait_until 3000 "the loupe after its window was destroyed" _loupe_shown
read -r lx ly <<<"$loupe"
assert_eq "the new loupe beside the pointer" "422 424" "$lx $ly"
assert_pixel "the new loupe's magnified desktop pixel" $((lx + 1 + 7 * 8 + 4)) $((ly + 1 + 4 * 8 + 4)) "18 52 86"
timeout 5 xdotool mouseup 1
wait_until 3000 "the new loupe to hide at the release" _loupe_hidden
