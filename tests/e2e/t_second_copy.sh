#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Only one copy runs per user and desktop: a later copy on the same display hands over to the
# running one and ends, touching no setting and creating no window; a copy on a second X server
# runs its own window; a copy that died does not block the next.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

_minimised_first()
{
    ! is_viewable "$first_wid"
}

_minimised_other()
{
    ! is_viewable "$other_wid"
}

e2e_case "a second copy brings the minimised first window back"
start_tintavo
first=$E2E_LAST_PID
wid=$(wait_window)
wait_settled "$wid" >/dev/null
before=$(settings_checksum)

timeout 5 xdotool windowminimize "$wid"
_minimised()
{
    ! is_viewable "$wid"
}
wait_until 3000 "window $wid to be minimised" _minimised

start_tintavo
wait_exit "$E2E_LAST_PID" 1000
assert_eq "exit status of the second copy" 0 "$E2E_STATUS"
e2e_note "second copy ended after $(($(now_ms) - E2E_START_MS)) ms"
assert_eq "windows titled Tintavo" "$wid" "$(tintavo_windows)"
assert_eq "settings file checksum" "$before" "$(settings_checksum)"
wait_until 3000 "the first window to be shown again" is_viewable "$wid"
wait_until 3000 "the first window to become the active window" is_active "$wid"
running "$first" || e2e_fail "the first copy ended"

e2e_case "of 20 copies started at one moment, one runs"
stop_copies
e2e_fresh_homes
go=$E2E_TMP/go
pids=()
for i in $(seq 20); do
    start_tintavo "$go"
    pids+=("$E2E_LAST_PID")
done
sleep 0.2 # lets every copy reach its wait for the go file
touch "$go"
go_ms=$(now_ms)
wid=$(wait_window)
survivor=$(net_wm_pid "$wid")
ended=0
for pid in "${pids[@]}"; do
    [ "$pid" = "$survivor" ] && continue
    wait_exit "$pid" $((go_ms + 2000 - $(now_ms)))
    assert_eq "exit status of copy $pid" 0 "$E2E_STATUS"
    ended=$((ended + 1))
done
e2e_note "$ended copies ended within $(($(now_ms) - go_ms)) ms of the start"
assert_eq "copies that ended" 19 "$ended"
running "$survivor" || e2e_fail "the copy owning the window (pid $survivor) is not running"
assert_eq "windows titled Tintavo" "$wid" "$(tintavo_windows)"

e2e_case "a copy killed with SIGKILL leaves nothing that blocks the next start"
stop_copies
e2e_fresh_homes
start_tintavo
wait_window >/dev/null
kill -KILL "$E2E_LAST_PID"
wait_exit "$E2E_LAST_PID" 2000
stop_copies
start_tintavo
wait_window 5000 >/dev/null
e2e_note "start after the killed copy: window after $(($(now_ms) - E2E_START_MS)) ms"

e2e_case "a copy on a second X server shows its own window; a second start there hands over to it"
stop_copies
e2e_fresh_homes
start_tintavo
first=$E2E_LAST_PID
first_wid=$(wait_window)
wait_settled "$first_wid" >/dev/null
# Minimised, the first window shows whether a start on the other server brings it back.
timeout 5 xdotool windowminimize "$first_wid"
wait_until 3000 "window $first_wid to be minimised" _minimised_first
first_display=$DISPLAY
start_second_desktop
second_display=$DISPLAY
e2e_note "first copy on $first_display, the next on $second_display"

start_tintavo
other=$E2E_LAST_PID
other_wid=$(wait_window 5000)
assert_eq "process owning the window on $second_display" "$other" "$(net_wm_pid "$other_wid")"
wait_settled "$other_wid" >/dev/null
timeout 5 xdotool windowminimize "$other_wid"
wait_until 3000 "window $other_wid to be minimised" _minimised_other

start_tintavo
wait_exit "$E2E_LAST_PID" 1000
assert_eq "exit status of a second start on $second_display" 0 "$E2E_STATUS"
wait_until 3000 "the window on $second_display to be shown again" is_viewable "$other_wid"
wait_until 3000 "the window on $second_display to become the active window" is_active "$other_wid"
assert_eq "windows titled Tintavo on $second_display" "$other_wid" "$(tintavo_windows)"

DISPLAY=$first_display
is_viewable "$first_wid" && e2e_fail "the window on $first_display was brought back by a start on $second_display"
assert_eq "windows titled Tintavo on $first_display" "$first_wid" "$(tintavo_windows)"
running "$first" || e2e_fail "the copy on $first_display ended"
running "$other" || e2e_fail "the copy on $second_display ended"
