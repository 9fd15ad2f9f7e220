#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program killed with SIGKILL at a random moment of a run of writes (cells, always-on-top,
# the regular close) leaves a settings file that is whole and holds, for each key, its old or its
# new value. KILL_ROUNDS sets the number of kills (the soak form runs 200 or more).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

rounds=${KILL_ROUNDS:-4}
cells=$(seq 0 15)

# Every key starts with a known value; each round's colour alternates, so a cell's new value is
# that round's colour and its old one the previous round's (or the start value).
{
    echo '[Exec]'
    echo 'nLeft=3000'
    echo 'nTop=3000'
    echo 'Ctype=0'
    echo 'TOPMOST=0'
    echo '[Color]'
    echo 'c=111'
    for i in $cells; do printf '%02d=100\n' "$i"; done
    echo '[Path]'
    echo 'App=/'
} | write_settings

check_whole()
{
    local round=$1 colour=$2 previous=$3 key value
    for key in nLeft nTop Ctype TOPMOST; do
        value=$(setting Exec "$key") || e2e_fail "round $round: Exec/$key is gone$(settings_dump)"
        [[ "$value" =~ ^-?[0-9]+$ ]] || e2e_fail "round $round: Exec/$key=$value$(settings_dump)"
    done
    value=$(setting Exec TOPMOST)
    [[ "$value" =~ ^[01]$ ]] || e2e_fail "round $round: TOPMOST=$value$(settings_dump)"
    value=$(setting Color c) || e2e_fail "round $round: Color/c is gone$(settings_dump)"
    [[ "$value" == "$colour" || "$value" == "$previous" ]] || e2e_fail "round $round: c=$value$(settings_dump)"
    for i in $cells; do
        key=$(printf '%02d' "$i")
        value=$(setting Color "$key") || e2e_fail "round $round: Color/$key is gone$(settings_dump)"
        [[ "$value" == "$colour" || "$value" == "$previous" || "$value" == 100 ]] ||
            e2e_fail "round $round: Color/$key=$value$(settings_dump)"
    done
    setting Path App >/dev/null || e2e_fail "round $round: Path/App is gone$(settings_dump)"
}

e2e_case "killed at random moments of $rounds runs of writes"
previous=111
killed_mid=0
for round in $(seq "$rounds"); do
    colour=$((round % 2 == 0 ? 111 : 222))
    # As a regular close would have left it: this round starts in its own colour.
    sed -i "s/^c=.*/c=$colour/" "$(settings_file)"
    start_tintavo
    pid=$E2E_LAST_PID
    wid=$(wait_window)
    wait_settled "$wid" >/dev/null
    (
        for i in $cells; do click "$wid" "${CELL_X[i]}" "${CELL_Y[i]}" 3; done
        click "$wid" "$TOP_BOX_X" "$TOP_BOX_Y"
        close_window "$wid"
    ) >/dev/null 2>&1 &
    writer=$!
    sleep "0.$((RANDOM % 60))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$writer" 2>/dev/null || true
    wait_exit "$pid" 2000
    written=$(grep -c "=$colour\$" "$(settings_file)" || true)
    [ "$written" -gt 1 ] && [ "$written" -lt 17 ] && killed_mid=$((killed_mid + 1))
    check_whole "$round" "$colour" "$previous"
    # Cells not reached this round keep the previous colour as their old value next round, so the
    # start value and both colours stay the whole set of sound values.
    previous=$colour
done
e2e_note "$rounds kills, $killed_mid of them in the middle of the cell writes; the file was whole every time"
