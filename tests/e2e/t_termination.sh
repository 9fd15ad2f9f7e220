#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A request to end (SIGTERM, as at a logout or shutdown) ends the program the regular way whatever
# window is open: the help window or the colour dialog in their modal loops, the chart, the
# preview, or a pick with the button still held. The program ends promptly with status 0, having
# stored the colour and the place it had at the request, and shows no window again.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v xsetroot >/dev/null || e2e_fail "xsetroot is missing (scripts/setup.sh test installs it)"
e2e_begin

xsetroot -solid '#123456'

# Each row: the window open at the request, its title, and the colour to be stored, packed
# red-first: one step up from R 58, G 110, B 165 (11894346), or during the pick the desktop's
# colour under the pointer (5649426).
while IFS='|' read -r open title stored; do
    e2e_case "SIGTERM with $open open"
    printf '[Color]\nc=10841658\n[Exec]\nnLeft=9000\nnTop=3000\n' | write_settings
    start_tintavo
    pid=$E2E_LAST_PID
    wid=$(wait_window)
    wait_settled "$wid" >/dev/null
    click "$wid" "$STEP_UP_X" "$STEP_UP_Y" # a colour the close must store
    read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
    assert_pixel "swatch after the step up" "$sx" "$sy" "74 126 181"
    case $open in
    help) click "$wid" "$HELP_BUTTON_X" "$HELP_BUTTON_Y" ;;
    chart) click "$wid" "$CHART_BUTTON_X" "$CHART_BUTTON_Y" ;;
    preview) click "$wid" "$PREVIEW_BUTTON_X" "$PREVIEW_BUTTON_Y" ;;
    dialog) click "$wid" "$DIALOG_BUTTON_X" "$DIALOG_BUTTON_Y" ;;
    pick)
        read -r x y <<<"$(client_point "$wid" "$PEEK_X" "$PEEK_Y")"
        pointer_to "$x" "$y"
        timeout 5 xdotool mousedown 1
        timeout 5 xdotool mousemove --sync 700 700
        assert_pixel "swatch during the pick" "$sx" "$sy" "18 52 86"
        ;;
    esac
    [ "$title" = - ] || wait_named_window "$title" >/dev/null
    asked=$(now_ms)
    kill -TERM "$pid"
    wait_exit "$pid" 2000
    e2e_note "ended $(($(now_ms) - asked)) ms after SIGTERM"
    [ "$open" = pick ] && timeout 5 xdotool mouseup 1
    assert_eq "exit status after SIGTERM with $open open" 0 "$E2E_STATUS"
    assert_setting Color c "$stored"
    assert_setting Exec nLeft 9000
    assert_setting Exec nTop 3000
    E2E_COPY_PIDS=()
    [ -z "$(tintavo_windows)" ] || e2e_fail "a window of the ended program is left: $(tintavo_windows)"
done <<'ROWS'
help|^Tintavo - Help$|11894346
chart|^HTML Color|11894346
preview|^ドラッグで広がります$|11894346
dialog|^Select Color$|11894346
pick|-|5649426
ROWS
