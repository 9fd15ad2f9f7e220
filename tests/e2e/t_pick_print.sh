#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The pick for scripts and the colour given on the command line. `tintavo --pick --print` shows
# the eyedropper and the loupe and no mixer, prints the code of the one pixel clicked (in the
# notation --format names) on standard output and ends with status 0; Esc or another button ends
# it with status 1 and prints nothing. It writes no settings file, and beside a running copy it
# leaves that copy's colour and its settings file as they were. `--color=TEXT` starts the mixer
# with that colour, or sets it in the running copy through the hand-over; a text that is no
# colour is refused with one line and status 1, and nothing changes.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v xsetroot >/dev/null || e2e_fail "xsetroot is missing (scripts/setup.sh test installs it)"
e2e_begin

xsetroot -solid '#123456'
# The test picture: one pixel of its own colour at 640, 500, the desktop's colour around it.
show_colour 640 500 1 1 3A6EA5
assert_pixel "the picture's pixel" 640 500 "58 110 165"
assert_pixel "the desktop beside it" 641 500 "18 52 86"

# The mixer windows on the screen: none until a copy runs.
mixers=''
out=$E2E_TMP/out.txt
err=$E2E_TMP/err.txt

# The loupe: the window of its size, 122 x 138, when it is on the screen.
loupe_shown()
{
    xwininfo -root -tree 2>/dev/null | awk '/ 122x138\+/ { print $1 }' | while read -r id; do
        is_viewable "$id" && echo "$id"
    done | grep -q .
}

pointer_taken()
{
    [ "$("$E2E_PROBE" pointer)" = taken ]
}

# print_pick X Y ENDING [OPTION...]: a pick for scripts with the pointer at X, Y, ended by
# `xdotool ENDING` once it holds the pointer; its status goes to E2E_STATUS, its output to $out
# (or to $PRINT_OUT where that is set) and $err.
print_pick()
{
    local x=$1 y=$2 ending=$3
    shift 3
    pointer_to "$x" "$y"
    "$TINTAVO_BIN" --pick --print "$@" >"${PRINT_OUT:-$out}" 2>"$err" &
    local pid=$!
    E2E_COPY_PIDS+=("$pid")
    wait_until 3000 "the pick to take the pointer" pointer_taken
    wait_until 2000 "the loupe" loupe_shown
    assert_eq "mixer windows during the pick" "$mixers" "$(tintavo_windows --visible)"
    # shellcheck disable=SC2086 # the ending is meant to be split
    timeout 5 xdotool $ending
    wait_exit "$pid" 3000
}

e2e_case "--pick --print prints the exact pixel clicked, in each notation asked for, and ends"
while read -r x y format printed; do
    if [ "$format" = - ]; then
        print_pick "$x" "$y" "click 1"
    else
        print_pick "$x" "$y" "click 1" "--format=$format"
    fi
    assert_eq "status of the pick at $x,$y ($format)" 0 "$E2E_STATUS"
    assert_eq "what the pick at $x,$y printed ($format)" "$printed" "$(cat "$out")"
    assert_eq "what the pick at $x,$y said on standard error ($format)" "" "$(cat "$err")"
done <<'ROWS'
640 500 - #3A6EA5
641 500 hex #123456
640 500 css-rgb rgb(58 110 165)
640 500 basic-hex &HA56E3A&
ROWS
print_pick 640 500 "key Return"
assert_eq "status of the pick ended by Enter" 0 "$E2E_STATUS"
assert_eq "what the pick ended by Enter printed" "#3A6EA5" "$(cat "$out")"

e2e_case "Esc and another button end the pick with status 1, printing nothing"
for ending in "key Escape" "click 3"; do
    print_pick 640 500 "$ending"
    assert_eq "status of the pick ended by $ending" 1 "$E2E_STATUS"
    assert_eq "what the pick ended by $ending printed" "" "$(cat "$out")"
    _free()
    {
        [ "$("$E2E_PROBE" pointer)" = free ]
    }
    wait_until 1000 "the pointer let go after $ending" _free
done
assert_eq "the settings file after the picks for scripts" absent "$(settings_checksum)"

e2e_case "a code that cannot be written ends with status 1 and says why"
PRINT_OUT=/dev/full print_pick 640 500 "click 1"
assert_eq "status of the pick printing to a full disk" 1 "$E2E_STATUS"
assert_eq "what the pick printing to a full disk said" \
    "tintavo: the code could not be written to standard output (No space left on device)" "$(cat "$err")"
# With standard output closed the pick is not begun: nothing could take its code.
E2E_STATUS=0
timeout 5 "$TINTAVO_BIN" --pick --print >&- 2>"$err" || E2E_STATUS=$?
assert_eq "status of the pick with standard output closed" 1 "$E2E_STATUS"
assert_eq "what the pick with standard output closed said" \
    "tintavo: standard output is closed: the code picked would go nowhere" "$(cat "$err")"

swatch_shows()
{
    local x y
    read -r x y <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
    assert_pixel "$1: the swatch" "$x" "$y" "$2"
}

e2e_case "beside a running copy, the pick for scripts leaves its colour and its settings file alone"
# R 169, G 91, B 156.
printf '[Color]\nc=10247081\n' | write_settings
start_tintavo
wid=$(wait_window)
mixers=$wid
wait_settled "$wid" >/dev/null
swatch_shows "the running copy" "169 91 156"
# What every start stores is written by now; the file is not written again until the close.
sleep 0.5
before=$(settings_checksum)
print_pick 640 500 "click 1" --format=css-rgb
assert_eq "status of the pick beside a running copy" 0 "$E2E_STATUS"
assert_eq "what the pick beside a running copy printed" "rgb(58 110 165)" "$(cat "$out")"
swatch_shows "the running copy after the pick" "169 91 156"
assert_eq "the running copy's settings file after the pick" "$before" "$(settings_checksum)"
running "$E2E_LAST_PID" || e2e_fail "the running copy ended"

e2e_case "--color sets the running copy's colour through the hand-over; a bad text changes nothing"
"$TINTAVO_BIN" '--color=rgb(10 20 30)' >"$out" 2>"$err" &
color_pid=$!
E2E_COPY_PIDS+=("$color_pid")
wait_exit "$color_pid" 3000
assert_eq "status of the copy that handed a colour over" 0 "$E2E_STATUS"
swatch_shows "the running copy given a colour" "10 20 30"
E2E_STATUS=0
timeout 5 "$TINTAVO_BIN" --color=blurple >"$out" 2>"$err" || E2E_STATUS=$?
assert_eq "status of a colour text that is no colour" 1 "$E2E_STATUS"
assert_eq "what it said" 'tintavo: --color "blurple": no colour has that name' "$(cat "$err")"
sleep 0.3
swatch_shows "the running copy after the refused text" "10 20 30"
close_window "$wid"
wait_exit "$E2E_LAST_PID" 5000
# R 10 + 256 G 20 + 65536 B 30; the history holds the colour handed over, and not the one the
# pick for scripts printed.
assert_setting Color c 1971210
assert_setting History Colors 0A141E

e2e_case "--color at start: the mixer starts with that colour"
start_tintavo_with()
{
    E2E_COPIES=$((E2E_COPIES + 1))
    "$TINTAVO_BIN" "$@" >"$E2E_TMP/logs/tintavo.$E2E_COPIES.log" 2>&1 &
    E2E_LAST_PID=$!
    E2E_COPY_PIDS+=("$E2E_LAST_PID")
}
start_tintavo_with --color steelblue
wid=$(wait_window)
wait_settled "$wid" >/dev/null
swatch_shows "a start with --color steelblue" "70 130 180"
