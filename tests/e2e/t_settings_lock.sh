#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Another copy stopped (Ctrl+Z) while it holds the settings lock: the close still takes the window
# away at once and the process ends within the bound, nothing is written under the other copy's
# lock, and what the user set (the place, a cell) is not lost: the next start shows it while the
# lock is still held, and the first start after the other copy went on folds it into the file.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# A process that takes the lock and stops itself; E2E_HOLDER is its process. Released with
# SIGCONT, it ends and lets go of the lock.
hold_lock_stopped()
{
    local lock=$1
    (
        exec 9>>"$lock"
        flock -x 9
        kill -STOP "$BASHPID"
    ) &
    E2E_HOLDER=$!
    E2E_PIDS+=("$E2E_HOLDER")
    _holder_stopped()
    {
        [ "$(awk '{print $3}' "/proc/$E2E_HOLDER/stat" 2>/dev/null)" = T ]
    }
    wait_until 3000 "the lock holder to stop" _holder_stopped
}

journals()
{
    find "$(dirname "$(settings_file)")" -maxdepth 1 -name 'Tintavo.conf.due-*' | wc -l
}

write_settings <<'INI'
[Exec]
nLeft=3000
nTop=1500
[Color]
c=1193046
INI
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
hold_lock_stopped "$(settings_file).lock"

e2e_case "the close, with the lock held by a stopped process"
timeout 5 xdotool windowmove "$wid" 417 283
wait_until 3000 "the frame to stand at 417, 283 after windowmove" frame_at "$wid" "417 283"
wait_settled "$wid" >/dev/null
# A right click keeps the swatch's colour in cell 5: a write that finds the lock held.
click "$wid" "${CELL_X[5]}" "${CELL_Y[5]}" 3
before=$(settings_checksum)
pid=$E2E_LAST_PID
closing=$(now_ms)
close_window "$wid"
_window_gone()
{
    ! is_viewable "$wid"
}
wait_until 3000 "the mixer to go" _window_gone
gone=$(($(now_ms) - closing))
wait_exit "$pid" 3000
ended=$(($(now_ms) - closing))
e2e_note "window gone after $gone ms, process ended after $ended ms"
assert_eq "exit status of the close" 0 "$E2E_STATUS"
((gone < 1000)) || e2e_fail "the window stayed $gone ms after the close"
((ended < 2000)) || e2e_fail "the process lingered $ended ms after the close"
assert_eq "the settings file, untouched under another's lock" "$before" "$(settings_checksum)"
assert_eq "journals set aside beside the settings file" 1 "$(journals)"

e2e_case "the next start, the lock still held, comes back where the close left it"
start_tintavo
wid=$(wait_window)
read -r x y _ _ <<<"$(wait_settled "$wid")"
assert_eq "frame position from the set-aside place" "417 283" "$x $y"
close_window "$wid"
wait_exit "$E2E_LAST_PID" 3000
assert_eq "the settings file, still untouched" "$before" "$(settings_checksum)"

e2e_case "once the stopped process goes on, the next start folds the set-aside values in"
kill -CONT "$E2E_HOLDER"
wait_exit "$E2E_HOLDER" 3000
start_tintavo
wid=$(wait_window)
read -r x y _ _ <<<"$(wait_settled "$wid")"
assert_eq "frame position after the fold" "417 283" "$x $y"
assert_setting Exec nLeft $((417 * 15))
assert_setting Exec nTop $((283 * 15))
assert_setting Color 05 1193046
assert_eq "journals left" 0 "$(journals)"
close_window "$wid"
wait_exit "$E2E_LAST_PID" 3000
