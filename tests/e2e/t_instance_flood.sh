#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A program of the same user that misuses the hand-over socket does not wear the running copy
# down: with many more connections held than it has descriptors, its settings are still stored;
# after a flood of hand-overs the desktop answers at once. The CPU figures are noted, not judged.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

CLIENT=$(dirname "$E2E_PROBE")/e2e_instanceclient
[ -x "$CLIENT" ] || e2e_fail "no e2e_instanceclient at $CLIENT (it is built with the tests)"

# The running copy's hand-over socket, as the system lists the sockets listening now: the folder
# it lies in follows the user id, and the display number is this scenario's alone.
socket_path()
{
    awk -v name="/tintavo-x${DISPLAY#:}.socket" '$NF ~ "^/" && substr($NF, length($NF) - length(name) + 1) == name { print $NF; exit }' /proc/net/unix
}

cpu_ticks()
{
    awk '{print $14 + $15}' "/proc/$1/stat"
}

# cpu_percent PID TICKS_BEFORE MS: the share of one processor PID used since TICKS_BEFORE.
cpu_percent()
{
    echo "$((($(cpu_ticks "$1") - $2) * 1000 * 100 / $(getconf CLK_TCK) / ($3 > 0 ? $3 : 1)))%"
}

_minimised()
{
    ! is_viewable "$wid"
}

e2e_case "1,500 connections held against a soft limit of 1,024 descriptors: a cell and the TOP box are still stored"
ulimit -Sn 1024
start_tintavo
ulimit -Sn "$(ulimit -Hn)"
program=$E2E_LAST_PID
wid=$(wait_window)
wait_settled "$wid" >/dev/null
wait_until 2000 "the start to store Ctype" setting Exec Ctype >/dev/null
start_helper hog "$CLIENT" hold "$(socket_path)" 1500
e2e_note "connections the client holds at once: $(grep -o "[0-9]*" <<<"$(head -n 1 "$E2E_TMP/logs/hog.log")")"
since=$(now_ms)
ticks=$(cpu_ticks "$program")
click "$wid" "${CELL_X[3]}" "${CELL_Y[3]}" 3
wait_until 2000 "cell 03 to be stored" setting Color 03 >/dev/null
click "$wid" "$TOP_BOX_X" "$TOP_BOX_Y"
wait_setting Exec TOPMOST 1
sleep 1
e2e_note "program CPU with the connections held: $(cpu_percent "$program" "$ticks" $(($(now_ms) - since))) over $(($(now_ms) - since)) ms"
open=$(find "/proc/$program/fd" -mindepth 1 | wc -l)
e2e_note "descriptors open in the program: $open"
[ "$open" -lt 200 ] || e2e_fail "the program holds $open descriptors while the client holds its connections"
stop_helper "$E2E_HELPER_PID"
e2e_note "the client opened $(grep -o '[0-9]*' <<<"$(tail -n 1 "$E2E_TMP/logs/hog.log")") connections in all"
timeout 5 xdotool windowminimize "$wid"
wait_until 3000 "window $wid to be minimised" _minimised
start_tintavo
wait_exit "$E2E_LAST_PID" 1000
assert_eq "exit status of a second start once the client has gone" 0 "$E2E_STATUS"
wait_until 3000 "the window to be shown again" is_viewable "$wid"

e2e_case "a 3 s flood of hand-overs: the window manager answers at once when it ends"
stop_copies
e2e_fresh_homes
start_tintavo
program=$E2E_LAST_PID
wid=$(wait_window)
wait_settled "$wid" >/dev/null
since=$(now_ms)
wm_ticks=$(cpu_ticks "$DESKTOP_WM_PID")
e2e_note "flood: $("$CLIENT" flood "$(socket_path)" 3000)"
e2e_note "window manager CPU during the flood: $(cpu_percent "$DESKTOP_WM_PID" "$wm_ticks" $(($(now_ms) - since)))"
since=$(now_ms)
wm_ticks=$(cpu_ticks "$DESKTOP_WM_PID")
timeout 5 xdotool windowminimize "$wid"
wait_until 2000 "the window manager to minimise window $wid after the flood" _minimised
start_tintavo
wait_exit "$E2E_LAST_PID" 1000
assert_eq "exit status of a second start after the flood" 0 "$E2E_STATUS"
wait_until 2000 "the window to be shown again after the flood" is_viewable "$wid"
sleep 1
e2e_note "window manager CPU in the $(($(now_ms) - since)) ms after the flood: $(cpu_percent "$DESKTOP_WM_PID" "$wm_ticks" $(($(now_ms) - since)))"
running "$program" || e2e_fail "the running copy ended"
