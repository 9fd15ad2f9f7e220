#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The preview window opens left of the mixer, above the others, in the current colour and follows
# it, and its samples' tooltips show while the mixer stays the active window; the help window
# opens centred and modal, Esc closes it, and an always-on-top mixer is on top again afterwards.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

window_named()
{
    timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

has_above()
{
    case " $(net_wm_state "$1" | tr -d ,) " in
    *" _NET_WM_STATE_ABOVE "*) return 0 ;;
    *) return 1 ;;
    esac
}

printf '[Color]\nc=10841658\n[Exec]\nnLeft=9000\nnTop=3000\n' | write_settings
start_tintavo
mixer=$(wait_window)
read -r mx my mw mh <<<"$(wait_settled "$mixer")"

e2e_case "the preview opens left of the mixer, on top, in the current colour"
click "$mixer" "$PREVIEW_BUTTON_X" "$PREVIEW_BUTTON_Y"
preview=''
_preview_shown()
{
    preview=$(window_named 'ドラッグで広がります')
    [ -n "$preview" ]
}
wait_until 3000 "the preview window" _preview_shown
read -r px py pw _ <<<"$(wait_settled "$preview")"
assert_eq "preview's right edge on the mixer's left edge" "$mx" "$((px + pw))"
assert_eq "preview's top on the mixer's top" "$my" "$py"
has_above "$preview" || e2e_fail "the preview is not above other windows: $(net_wm_state "$preview")"
read -r cx cy cw ch <<<"$(client_geometry "$preview")"
assert_pixel "preview background" "$((cx + cw - 3))" "$((cy + 2))" "58 110 165"

e2e_case "the preview follows the colour"
click "$mixer" "$STEP_UP_X" "$STEP_UP_Y"
assert_pixel "preview background after +16" "$((cx + cw - 3))" "$((cy + 2))" "74 126 181"

e2e_case "the toggle hides it and shows it again at the same size"
click "$mixer" "$PREVIEW_BUTTON_X" "$PREVIEW_BUTTON_Y"
wait_until 3000 "the preview to hide" sh -c "! xwininfo -id $preview | grep -q IsViewable"
click "$mixer" "$PREVIEW_BUTTON_X" "$PREVIEW_BUTTON_Y"
wait_until 3000 "the preview to show again" is_viewable "$preview"
read -r _ _ cw2 ch2 <<<"$(client_geometry "$preview")"
assert_eq "preview size after hide and show" "${cw}x${ch}" "${cw2}x${ch2}"

e2e_case "a sample's tooltip shows on hover, though the mixer is the active window"
# A tooltip is a window of the program's with the tooltip type, shown just below the pointer.
tooltip_at_pointer()
{
    # shellcheck disable=SC2034 # the eval sets all four of X, Y, SCREEN, WINDOW
    local w tx ty X Y SCREEN WINDOW
    eval "$(timeout 5 xdotool getmouselocation --shell)"
    for w in $(timeout 5 xdotool search --onlyvisible --pid "$E2E_LAST_PID" 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP || continue
        read -r tx ty _ _ <<<"$(client_geometry "$w")"
        ((tx >= X - 40 && tx <= X + 40 && ty >= Y && ty <= Y + 40)) && return 0
    done
    return 1
}
activate "$mixer"
# First the bare background, which has no tooltip, then the blue sample at the top of the middle
# column.
read -r x y <<<"$(client_point "$preview" $((cw - 3)) $((ch - 3)))"
pointer_to "$x" "$y"
sleep 1
tooltip_at_pointer && e2e_fail "a tooltip shows over the bare preview"
read -r x y <<<"$(client_point "$preview" 50 18)"
pointer_to "$x" "$y"
wait_until 3000 "the sample's tooltip at the pointer" tooltip_at_pointer
is_active "$mixer" || e2e_fail "the mixer is no longer the active window"

e2e_case "the help window opens centred and modal; Esc closes it; the mixer is on top again"
has_above "$mixer" || e2e_fail "the mixer should start on top"
click "$mixer" "$HELP_BUTTON_X" "$HELP_BUTTON_Y"
help=''
_help_shown()
{
    help=$(window_named '^Tintavo - Help$')
    [ -n "$help" ]
}
wait_until 3000 "the help window" _help_shown
read -r hx hy hw hh <<<"$(wait_settled "$help")"
centre_x=$((hx + hw / 2))
centre_y=$((hy + hh / 2))
((centre_x >= E2E_SCREEN_W / 2 - 1 && centre_x <= E2E_SCREEN_W / 2 + 1)) ||
    e2e_fail "help window not centred across: frame $hx $hy $hw $hh"
((centre_y >= E2E_SCREEN_H / 2 - 1 && centre_y <= E2E_SCREEN_H / 2 + 1)) ||
    e2e_fail "help window not centred down: frame $hx $hy $hw $hh"
has_above "$mixer" && e2e_fail "the mixer stayed on top while the help window is open"
# Modal: a click on the mixer's up arrow changes nothing while help is open.
read -r sx sy <<<"$(client_point "$mixer" "$SWATCH_X" "$SWATCH_Y")"
before=$("$E2E_PROBE" pixel "$sx" "$sy")
click "$mixer" "$STEP_UP_X" "$STEP_UP_Y"
sleep 0.3
assert_eq "swatch while help is open" "$before" "$("$E2E_PROBE" pixel "$sx" "$sy")"
activate "$help"
timeout 5 xdotool key --clearmodifiers Escape
wait_until 3000 "the help window to close" sh -c "! xwininfo -id $help >/dev/null 2>&1 || ! xwininfo -id $help | grep -q IsViewable"
wait_until 3000 "the mixer to be on top again" has_above "$mixer"
assert_eq "mixer place after help" "$mx $my $mw $mh" "$(outer_geometry "$mixer")"
