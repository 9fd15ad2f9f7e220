#!/usr/bin/env bash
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
    click "$wid" "$COPY_CAPTION_X" "$COPY_CAPTION_Y"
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

e2e_case "without a clipboard manager the end is prompt"
start_and_copy
end_by close 1000
if text=$(clipboard_text); then
    e2e_note "the clipboard still reads '$text' after the end"
else
    e2e_note "the clipboard is empty after the end, as X11 keeps no copy without a manager"
fi
