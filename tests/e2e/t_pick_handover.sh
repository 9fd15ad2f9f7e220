#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A pick handed over by a later copy (`tintavo --pick`, as a desktop key binding runs it) never
# leaves the pointer taken by a pick that ignores it, whatever the running copy shows: the help
# window closes and the pick follows the pointer; the notation list's open popup closes and the
# pick follows the pointer; the colour dialog comes forward and the pick is refused, the pointer
# left free; a mixer on another desktop comes to the user's desktop, as a minimised one is
# restored, and the pick follows the pointer there. A pick whose mixer is minimised meanwhile, or
# that cannot take the pointer because another program holds it, ends as a cancel with its loupe
# hidden; the next pick works. After each, a click reaches the window under it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v xsetroot >/dev/null || e2e_fail "xsetroot is missing (scripts/setup.sh test installs it)"
e2e_begin

xsetroot -solid '#123456'
# Another program's window, from 300, 400 to 499, 549; the mixer stands at the top right.
show_colour 300 400 200 150 A95B9C
assert_pixel "the plain window" 300 400 "169 91 156"
# R 58, G 110, B 165.
printf '[Color]\nc=10841658\n' | write_settings
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null

swatch_shows()
{
    local x y
    read -r x y <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
    assert_pixel "$1: the swatch" "$x" "$y" "$2"
}

# hand_over_pick: a later copy started with --pick hands the pick over and ends at once.
hand_over_pick()
{
    local log=$E2E_TMP/logs/pick.$E2E_COPIES.log
    E2E_COPIES=$((E2E_COPIES + 1))
    "$TINTAVO_BIN" --pick >"$log" 2>&1 &
    local pid=$!
    E2E_COPY_PIDS+=("$pid")
    wait_exit "$pid" 3000
    assert_eq "exit status of the handing-over copy" 0 "$E2E_STATUS"
}

pointer_state()
{
    "$E2E_PROBE" pointer
}

# The loupe: the window of its size, 122 x 138, when it is on the screen.
loupe_shown()
{
    xwininfo -root -tree 2>/dev/null | awk '/ 122x138\+/ { print $1 }' | while read -r id; do
        is_viewable "$id" && echo "$id"
    done | grep -q .
}

loupe_hidden()
{
    ! loupe_shown
}

pointer_free()
{
    [ "$(pointer_state)" = free ]
}

# follows_and_adopts WHAT: the pick running now follows the pointer over the plain window and the
# desktop, and a left click adopts the desktop's colour and copies it; then the pointer is free
# and a click on the swatch copies again (the mouse reaches the mixer).
follows_and_adopts()
{
    local what=$1
    pointer_to 400 475
    swatch_shows "$what: the pick over the window" "169 91 156"
    pointer_to 700 700
    swatch_shows "$what: the pick over the desktop" "18 52 86"
    put_clipboard "before"
    timeout 5 xdotool click 1
    assert_clipboard "$what: the pick's click" "#123456"
    wait_until 2000 "$what: the pointer to be let go" pointer_free
    wait_until 2000 "$what: the loupe to go" loupe_hidden
    # The step up reaches the mixer: one step up from 18 52 86.
    click "$wid" "$STEP_UP_X" "$STEP_UP_Y"
    swatch_shows "$what: a click on the step up afterwards" "34 68 102"
}

# Each row: what is open or done when the pick comes, and what the pick does then.
while read -r situation outcome; do
    e2e_case "--pick with $situation: $outcome"
    activate "$wid"
    case $situation in
    help)
        click "$wid" "$HELP_BUTTON_X" "$HELP_BUTTON_Y"
        helpwin=$(wait_named_window '^Tintavo - Help$')
        ;;
    colour-dialog)
        click "$wid" "$DIALOG_BUTTON_X" "$DIALOG_BUTTON_Y"
        dialog=$(wait_named_window '^Select Color$')
        # Another window of the desktop is active when the pick comes.
        pointer_to 700 700
        ;;
    notation-list)
        click "$wid" "$NOTATION_LIST_X" "$NOTATION_LIST_Y"
        _popup_open()
        {
            [ "$(tintavo_popups)" -gt 0 ]
        }
        # The program's viewable windows but the mixer and the loupe.
        tintavo_popups()
        {
            timeout 5 xdotool search --onlyvisible --pid "$E2E_LAST_PID" 2>/dev/null | while read -r id; do
                [ "$id" = "$wid" ] || xwininfo -id "$id" | grep -q '^ *-geometry 122x138' || echo "$id"
            done | grep -c . || true
        }
        wait_until 3000 "the notation list's popup" _popup_open
        ;;
    other-desktop)
        timeout 5 xdotool set_desktop 0
        timeout 5 xdotool set_desktop_for_window "$wid" 1
        _away()
        {
            ! is_viewable "$wid"
        }
        wait_until 3000 "the mixer to leave the current desktop" _away
        ;;
    minimised)
        timeout 5 xdotool windowminimize "$wid"
        _minimised()
        {
            ! is_viewable "$wid"
        }
        wait_until 3000 "the mixer to be minimised" _minimised
        ;;
    esac
    pointer_to 400 475
    hand_over_pick
    case $situation in
    help)
        _help_closed()
        {
            ! is_viewable "$helpwin"
        }
        wait_until 3000 "the help window to close" _help_closed
        follows_and_adopts "$situation"
        ;;
    colour-dialog)
        wait_until 3000 "the colour dialog to come forward" is_active "$dialog"
        sleep 0.3
        assert_eq "the pointer during the refused pick" free "$(pointer_state)"
        loupe_hidden || e2e_fail "a loupe is shown for the refused pick"
        timeout 5 xdotool key Escape
        _dialog_closed()
        {
            ! is_viewable "$dialog"
        }
        wait_until 3000 "the colour dialog to close on Esc" _dialog_closed
        swatch_shows "after the refused pick" "34 68 102"
        ;;
    notation-list)
        _popup_closed()
        {
            [ "$(tintavo_popups)" -eq 0 ]
        }
        wait_until 3000 "the notation list's popup to close" _popup_closed
        follows_and_adopts "$situation"
        ;;
    other-desktop)
        assert_eq "the user's desktop" 0 "$(timeout 5 xdotool get_desktop)"
        wait_until 3000 "the mixer on the user's desktop" is_viewable "$wid"
        assert_eq "the mixer's desktop" 0 "$(timeout 5 xdotool get_desktop_for_window "$wid")"
        follows_and_adopts "$situation"
        ;;
    minimised)
        wait_until 3000 "the mixer restored" is_viewable "$wid"
        wait_settled "$wid" >/dev/null
        follows_and_adopts "$situation"
        ;;
    esac
done <<'ROWS'
help the help window closes and the pick follows the pointer
colour-dialog the dialog comes forward and the pick is refused
notation-list the popup closes and the pick follows the pointer
other-desktop the mixer comes to the user's desktop and the pick follows the pointer
minimised the mixer is restored and the pick follows the pointer
ROWS

# pointer_colour: the screen's pixel under the pointer as the notation writes it, #RRGGBB.
pointer_colour()
{
    # shellcheck disable=SC2034 # the eval sets all four of X, Y, SCREEN, WINDOW
    local X Y SCREEN WINDOW r g b
    eval "$(timeout 5 xdotool getmouselocation --shell)"
    read -r r g b <<<"$("$E2E_PROBE" pixel "$X" "$Y")"
    printf '#%02X%02X%02X\n' "$r" "$g" "$b"
}

# Each row: where the pointer rests when the pick comes and stays while the user reads the loupe.
# No move comes through the grab then, and the pick holds the pointer all the same: Enter adopts
# the pixel under it.
while read -r situation; do
    e2e_case "a pick with the pointer held still $situation keeps the pointer; Enter adopts"
    case $situation in
    over-the-mixer)
        # Where the toolkit last saw it: the step up, clicked at the end of the case before.
        ;;
    where-the-last-pick-ended)
        pointer_to 400 475
        hand_over_pick
        swatch_shows "$situation: the pick before" "169 91 156"
        timeout 5 xdotool click 1
        wait_until 2000 "$situation: the pick before to let the pointer go" pointer_free
        ;;
    esac
    put_clipboard "before"
    hand_over_pick
    sleep 2
    assert_eq "$situation: the pointer 2 s into the pick" taken "$(pointer_state)"
    loupe_shown || e2e_fail "$situation: the loupe is gone 2 s into the pick"
    # Read now: over the mixer, the pick's hue strip lies under the pointer.
    expected=$(pointer_colour)
    timeout 5 xdotool key Return
    assert_clipboard "$situation: Enter" "$expected"
    wait_until 2000 "$situation: the pointer to be let go" pointer_free
    wait_until 2000 "$situation: the loupe to go" loupe_hidden
done <<'ROWS'
over-the-mixer
where-the-last-pick-ended
ROWS

# Each row: what ends the pick from outside once it has begun.
while read -r situation; do
    e2e_case "a pick that $situation ends as a cancel; the next pick follows the pointer"
    [ "$situation" = loses-its-window-before-a-move ] || pointer_to 400 475
    put_clipboard "untouched"
    case $situation in
    loses-its-window)
        hand_over_pick
        pointer_to 700 700
        swatch_shows "$situation: during the pick" "18 52 86"
        asked=$(now_ms)
        timeout 5 xdotool windowminimize "$wid"
        ;;
    loses-its-window-before-a-move)
        # The pointer rests where the last pick ended: nothing has come through the grab yet.
        hand_over_pick
        _taken()
        {
            [ "$(pointer_state)" = taken ]
        }
        wait_until 1000 "$situation: the pick to take the pointer" _taken
        asked=$(now_ms)
        timeout 5 xdotool windowminimize "$wid"
        ;;
    cannot-take-the-pointer)
        start_helper holdpointer "$E2E_PROBE" holdpointer
        holder=$E2E_HELPER_PID
        asked=$(now_ms)
        hand_over_pick
        ;;
    esac
    # Gone with its window, at once; not later, when a pick that never took the pointer would give up.
    case $situation in
    loses-its-window*) wait_until 700 "$situation: the loupe to go with the window" loupe_hidden ;;
    *) wait_until 3000 "$situation: the loupe to go" loupe_hidden ;;
    esac
    e2e_note "$situation: the loupe went $(($(now_ms) - asked)) ms after the pick lost its window or was asked for"
    [ "$situation" != cannot-take-the-pointer ] || stop_helper "$holder"
    wait_until 2000 "$situation: the pointer to be let go" pointer_free
    assert_eq "$situation: the clipboard" "untouched" "$(clipboard_text)"
    pointer_to 400 475
    hand_over_pick
    wait_until 3000 "$situation: the mixer back on the screen" is_viewable "$wid"
    wait_settled "$wid" >/dev/null
    swatch_shows "$situation: the cancelled pick left the colour, the next starts under the pointer" "169 91 156"
    follows_and_adopts "$situation: the next pick"
done <<'ROWS'
loses-its-window
loses-its-window-before-a-move
cannot-take-the-pointer
ROWS
