#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Alt+F opens the notation list; Esc pressed at once after it closes the list and leaves the mixer
# taking the mouse: the next click on the swatch copies the code.
# Not yet among the scenarios that ctest runs (not named t_*): it shows a fault that is still open,
# a quick Esc (30 ms) losing the next click; run it with tests/e2e/run.sh BINARY r_notation_quick_keys.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# R 58, G 110, B 165 packed red-first, in the notation "#RRGGBB".
write_settings <<'INI'
[Exec]
Ctype=0
[Color]
c=10841658
INI
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null

# The list's popup, the one viewable window of the program besides the mixer.
_list_gone()
{
    ! timeout 5 xdotool search --onlyvisible --class '^Tintavo$' 2>/dev/null | grep -qv "^$wid\$"
}

while read -r delay keys expected; do
    e2e_case "Alt+F then $keys after $delay ms, then a click on the swatch"
    activate "$wid"
    # shellcheck disable=SC2086 # the keys are words of their own
    timeout 5 xdotool key --delay "$delay" alt+f $keys
    wait_until 2000 "the notation list to close" _list_gone
    put_clipboard "text of another program"
    assert_copy "$wid" "a click after Alt+F, $keys" "$expected"
done <<'ROWS'
0 Escape #3A6EA5
30 Escape #3A6EA5
300 Escape #3A6EA5
ROWS
running "$E2E_LAST_PID" || e2e_fail "the program ended"
