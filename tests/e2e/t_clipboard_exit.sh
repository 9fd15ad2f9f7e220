#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What was copied stays readable after the program ends, wherever a clipboard manager runs: the
# program hands the text over on the regular close and on the immediate end alike. A manager that
# never answers does not hold up the end, and without a manager the end is prompt too.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# R 58, G 110, B 165.
write_settings <<'INI'
[Color]
c=10841658
INI

# start_and_copy: a copy of the program whose colour is on the clipboard, taken from another program.
start_and_copy()
{
    start_tintavo
    wid=$(wait_window)
    wait_settled "$wid" >/dev/null
    put_clipboard "text of another program"
    click "$wid" "$COPY_LABEL_X" "$COPY_LABEL_Y"
    assert_clipboard "after the copy" "#3A6EA5"
}

# end_by HOW: ends the copy started last (the regular close or the double-click on the swatch),
# within BOUND_MS of the moment the close is asked for; prints how long it took.
end_by()
{
    local how=$1 bound_ms=$2 pid=$E2E_LAST_PID asked
    if [ "$how" = close ]; then
        activate "$wid"
        asked=$(now_ms)
        timeout 5 xdotool key --clearmodifiers alt+F4
    else
        double_click "$wid" "$SWATCH_X" "$SWATCH_Y"
        asked=$(now_ms)
    fi
    wait_exit "$pid" "$bound_ms"
    assert_eq "exit status after the $how" 0 "$E2E_STATUS"
    e2e_note "$how: ended $(($(now_ms) - asked)) ms after it was asked"
}

e2e_case "a saving clipboard manager keeps the text after the regular close and the immediate end"
start_helper clipmanager-save "$E2E_PROBE" clipmanager save
manager=$E2E_HELPER_PID
for how in close double-click; do
    start_and_copy
    end_by "$how" 2000
    assert_clipboard "after the $how, served by the clipboard manager" "#3A6EA5"
    running "$manager" || e2e_fail "the clipboard manager ended"
done
stop_helper "$manager"

e2e_case "a clipboard manager that never answers does not hold up the end"
start_helper clipmanager-stall "$E2E_PROBE" clipmanager stall
for how in close double-click; do
    start_and_copy
    end_by "$how" 2000
done
stop_helper "$E2E_HELPER_PID"

# end_leaving_input HOW BOUND_MS: as end_by, but the close or the double-click is given by a tool
# left running, since a manager that grabs the server holds that tool up too.
end_leaving_input()
{
    local how=$1 bound_ms=$2 pid=$E2E_LAST_PID asked
    if [ "$how" = close ]; then
        close_window_in_background "$wid"
    else
        double_click_in_background "$wid" "$SWATCH_X" "$SWATCH_Y"
    fi
    asked=$(now_ms)
    wait_exit "$pid" "$bound_ms"
    assert_eq "exit status after the $how" 0 "$E2E_STATUS"
    e2e_note "$how: ended $(($(now_ms) - asked)) ms after it was asked"
}

# The regular close gives up on the manager 1.5 s after its window has gone, the immediate end 1 s
# after the double-click, whatever the manager does meanwhile.
e2e_case "a clipboard manager that floods the program with requests or grabs the server does not hold up the end"
while read -r mode how bound_ms; do
    start_helper "clipmanager-$mode" "$E2E_PROBE" clipmanager "$mode"
    start_and_copy
    e2e_note "with a manager that answers by $mode:"
    end_leaving_input "$how" "$bound_ms"
    stop_helper "$E2E_HELPER_PID"
done <<'ROWS'
flood double-click 1500
flood close 2500
grab double-click 1500
grab close 2500
ROWS

e2e_case "without a clipboard manager the end is prompt"
start_and_copy
end_by close 1000
if text=$(clipboard_text); then
    e2e_note "the clipboard still reads '$text' after the end"
else
    e2e_note "the clipboard is empty after the end, as X11 keeps no copy without a manager"
fi
