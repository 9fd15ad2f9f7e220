#!/usr/bin/env bash
# Where the single-instance lock and socket go, and what happens when they cannot be had: a
# runtime folder that exists only after the first start still gives one copy; without a lock the
# program starts alone and says so; a running copy that cannot be reached is said, with status 1;
# a runtime folder too deep for a socket address still hands over.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

lock_path()
{
    echo "$XDG_RUNTIME_DIR/tintavo-x${DISPLAY#:}.lock"
}

socket_path()
{
    echo "$XDG_RUNTIME_DIR/tintavo-x${DISPLAY#:}.socket"
}

copy_log()
{
    echo "$E2E_TMP/logs/tintavo.$E2E_COPIES.log"
}

# The lines the program itself wrote to standard error (Qt may add lines of its own).
own_lines()
{
    grep '^tintavo: ' "$1" || true
}

assert_one_line()
{
    local what=$1 log=$2 mentions=$3 lines
    lines=$(own_lines "$log")
    [ "$(count_lines "$lines")" -eq 1 ] || e2e_fail "$what: expected one line on standard error, found: '$lines'"
    case $lines in
    *"$mentions"*) ;;
    *) e2e_fail "$what: the line '$lines' does not name $mentions" ;;
    esac
    e2e_note "$lines"
}

_minimised()
{
    ! is_viewable "$wid"
}

# second_start_hands_over WHAT: a second start ends with status 0 and brings the minimised window back.
second_start_hands_over()
{
    timeout 5 xdotool windowminimize "$wid"
    wait_until 3000 "window $wid to be minimised" _minimised
    start_tintavo
    wait_exit "$E2E_LAST_PID" 1000
    assert_eq "$1: exit status of the second start" 0 "$E2E_STATUS"
    [ -z "$(own_lines "$(copy_log)")" ] || e2e_fail "$1: the second start said: $(own_lines "$(copy_log)")"
    wait_until 3000 "$1: the window to be shown again" is_viewable "$wid"
    assert_eq "$1: windows titled Tintavo" "$wid" "$(tintavo_windows)"
}

e2e_case "a runtime folder that is missing at the first start: the next start hands over"
export XDG_RUNTIME_DIR=$E2E_TMP/runtime-made-later
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
[ -d "$XDG_RUNTIME_DIR" ] || e2e_fail "the runtime folder was not made"
assert_eq "mode of the runtime folder" 700 "$(stat -c %a "$XDG_RUNTIME_DIR")"
second_start_hands_over "runtime folder made at the first start"

e2e_case "no lock can be had: the program starts alone and says so in one line"
# Root may write in a folder of mode 0500, so there the program runs as another user.
nobody=65534
run_as_nobody()
{
    chmod 0711 "$E2E_TMP"
    chown "$nobody:$nobody" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
    printf '#!/bin/sh\nexec setpriv --reuid=%s --regid=%s --clear-groups %s "$@"\n' \
        "$nobody" "$nobody" "$TINTAVO_BIN" >"$E2E_TMP/as-nobody"
    chmod 0755 "$E2E_TMP/as-nobody"
    TINTAVO_BIN=$E2E_TMP/as-nobody start_tintavo
}
while read -r obstacle; do
    stop_copies
    e2e_fresh_homes
    case $obstacle in
    directory) mkdir "$(lock_path)" ;;
    dangling-link) ln -s "$E2E_TMP/nowhere" "$(lock_path)" ;;
    read-only-folder) chmod 0500 "$XDG_RUNTIME_DIR" ;;
    esac
    if [ "$obstacle" = read-only-folder ] && [ "$(id -u)" -eq 0 ]; then
        run_as_nobody
    else
        start_tintavo
    fi
    wid=$(wait_window 5000)
    wait_settled "$wid" >/dev/null
    running "$E2E_LAST_PID" || e2e_fail "$obstacle: the program ended"
    assert_one_line "$obstacle" "$(copy_log)" "$(lock_path)"
done <<'ROWS'
directory
dangling-link
read-only-folder
ROWS
chmod 0700 "$E2E_TMP"

e2e_case "a directory where the socket goes: both copies say so, and the second ends with status 1"
stop_copies
e2e_fresh_homes
mkdir "$(socket_path)"
start_tintavo
first_log=$(copy_log)
wid=$(wait_window)
wait_settled "$wid" >/dev/null
assert_one_line "the running copy" "$first_log" "$(socket_path)"
start_tintavo
wait_exit "$E2E_LAST_PID" 3000
assert_eq "exit status of the second start" 1 "$E2E_STATUS"
assert_one_line "the second start" "$(copy_log)" "$(socket_path)"
assert_eq "windows titled Tintavo" "$wid" "$(tintavo_windows)"

e2e_case "a runtime folder 136 characters deep: the next start hands over all the same"
stop_copies
e2e_fresh_homes
deep=$XDG_RUNTIME_DIR/
while [ ${#deep} -lt 136 ]; do
    deep+=d
done
mkdir -m 0700 "$deep"
export XDG_RUNTIME_DIR=$deep
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
[ -z "$(own_lines "$(copy_log)")" ] || e2e_fail "the running copy said: $(own_lines "$(copy_log)")"
second_start_hands_over "runtime folder of ${#deep} characters"
# The lock and socket went to the folder of our own under /tmp, which outlives this scenario.
rm -f "/tmp/tintavo-$(id -u)/tintavo-x${DISPLAY#:}".{lock,socket}
