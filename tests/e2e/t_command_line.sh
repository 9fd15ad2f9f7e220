#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line: --help and --version answer on the console, with no display and with one,
# and start nothing; an unknown option is refused in one line with status 2; a word that is no
# option (a file or an address a launcher passes) is ignored with one line, and the program starts
# or hands over as usual. --pick begins a
# one-click pick, in a fresh start and in the copy that runs: the swatch follows the pointer
# without a button held, a left click adopts the pixel under it and copies its code, and Esc or
# another button leaves the colour as it was; a later pick in the same copy follows again.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v xsetroot >/dev/null || e2e_fail "xsetroot is missing (scripts/setup.sh test installs it)"
e2e_begin

out=$E2E_TMP/out.txt
err=$E2E_TMP/err.txt
# answer [env ARG...] -- OPTION...: runs the program to its end; its status goes to E2E_STATUS.
answer()
{
    E2E_STATUS=0
    timeout 5 "$@" >"$out" 2>"$err" || E2E_STATUS=$?
}

e2e_case "--help and --version print and end, without a display and with one"
for display in none "$DISPLAY"; do
    settings_before=$(settings_checksum)
    for option in --help -h --version -v; do
        if [ "$display" = none ]; then
            answer env -u DISPLAY -u WAYLAND_DISPLAY "$TINTAVO_BIN" "$option"
        else
            answer "$TINTAVO_BIN" "$option"
        fi
        assert_eq "exit status of $option (display $display)" 0 "$E2E_STATUS"
        assert_eq "standard error of $option (display $display)" "" "$(cat "$err")"
        case $option in
        --help | -h)
            grep -q -- '--pick' "$out" || e2e_fail "$option does not name --pick: $(cat "$out")"
            grep -q -- '--version' "$out" || e2e_fail "$option does not name --version: $(cat "$out")"
            ;;
        *)
            grep -qxE 'tintavo [0-9]+\.[0-9]+\.[0-9]+' "$out" || e2e_fail "$option printed: $(cat "$out")"
            ;;
        esac
    done
    assert_eq "windows titled Tintavo (display $display)" "" "$(tintavo_windows)"
    assert_eq "settings file checksum (display $display)" "$settings_before" "$(settings_checksum)"
done

e2e_case "an unknown option is refused in one line with status 2"
for words in "--frobnicate" "-x" "--pick --nope" "red --nope" "--pick=1"; do
    # shellcheck disable=SC2086 # the words are meant to be split
    answer env -u DISPLAY -u WAYLAND_DISPLAY "$TINTAVO_BIN" $words
    assert_eq "exit status of '$words'" 2 "$E2E_STATUS"
    assert_eq "standard output of '$words'" "" "$(cat "$out")"
    assert_eq "lines on standard error of '$words'" 1 "$(wc -l <"$err")"
    grep -q '^tintavo: ' "$err" || e2e_fail "'$words' said: $(cat "$err")"
done
assert_eq "windows titled Tintavo" "" "$(tintavo_windows)"

e2e_case "a word that is no option is ignored with one line: the mixer starts, and a later start hands over"
start_words()
{
    E2E_COPIES=$((E2E_COPIES + 1))
    "$TINTAVO_BIN" "$@" >"$E2E_TMP/logs/words.$E2E_COPIES.log" 2>&1 &
    E2E_LAST_PID=$!
    E2E_COPY_PIDS+=("$E2E_LAST_PID")
}
start_words extra
wid=$(wait_window)
running "$E2E_LAST_PID" || e2e_fail "the start with a word that is no option ended"
assert_eq "what a start with 'extra' said" 'tintavo: ignored an argument that is no option: "extra"' \
    "$(grep '^tintavo: ' "$E2E_TMP/logs/words.$E2E_COPIES.log")"
start_words /home/someone/picture.png "https://example.org/a b"
wait_exit "$E2E_LAST_PID" 2000
assert_eq "exit status of a later start with a file and an address" 0 "$E2E_STATUS"
assert_eq "windows titled Tintavo" "$wid" "$(tintavo_windows)"
stop_copies

xsetroot -solid '#123456'
# Another program's window, from 300, 400 to 499, 549; the mixer stands at the top right.
show_colour 300 400 200 150 A95B9C
assert_pixel "the plain window" 300 400 "169 91 156"

swatch_shows()
{
    local x y
    read -r x y <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
    assert_pixel "$1: the swatch" "$x" "$y" "$2"
}

# start_pick: a later copy started with --pick hands the pick over to the running one and ends.
start_pick()
{
    local log=$E2E_TMP/logs/pick.$E2E_COPIES.log
    E2E_COPIES=$((E2E_COPIES + 1))
    "$TINTAVO_BIN" --pick >"$log" 2>&1 &
    local pid=$!
    E2E_COPY_PIDS+=("$pid")
    wait_exit "$pid" 3000
    assert_eq "exit status of the handing-over copy" 0 "$E2E_STATUS"
    assert_eq "windows titled Tintavo" "$wid" "$(tintavo_windows)"
}

e2e_case "--pick in a fresh start: the swatch follows the pointer, a click adopts and copies"
put_clipboard "before"
pointer_to 700 700
"$TINTAVO_BIN" --pick >"$E2E_TMP/logs/fresh-pick.log" 2>&1 &
E2E_COPY_PIDS+=("$!")
wid=$(wait_window)
wait_settled "$wid" >/dev/null
timeout 5 xdotool mousemove --sync 400 475
swatch_shows "over the window, no button held" "169 91 156"
timeout 5 xdotool mousemove --sync 700 700
swatch_shows "over the desktop, no button held" "18 52 86"
timeout 5 xdotool click 1
assert_clipboard "the click's copy" "#123456"
timeout 5 xdotool mousemove --sync 400 475
sleep 0.2
swatch_shows "after the click the pick has ended" "18 52 86"

e2e_case "--pick handed over to the running copy: a click over another program adopts there"
# The pick starts where the pointer is, and its first move goes back to where the last pick's
# click was: the last place the program saw the pointer before it went away unseen.
start_pick
swatch_shows "the handed-over pick starts under the pointer" "169 91 156"
timeout 5 xdotool mousemove --sync 700 700
swatch_shows "the handed-over pick follows the pointer back to the last click's place" "18 52 86"
timeout 5 xdotool mousemove --sync 420 500
swatch_shows "the handed-over pick follows the pointer" "169 91 156"
timeout 5 xdotool click 1
assert_clipboard "the handed-over pick's copy" "#A95B9C"
swatch_shows "adopted" "169 91 156"

e2e_case "Esc and another button end the pick and leave the colour as it was; the next pick follows"
# All in the same copy. The pick after a cancel starts over the plain window and goes first to
# the place where the cancelled pick last saw the pointer.
for ending in "key Escape" "click 3" "click 2"; do
    timeout 5 xdotool mousemove --sync 400 475
    read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
    before=$("$E2E_PROBE" pixel "$sx" "$sy")
    [ "$before" != "18 52 86" ] || e2e_fail "$ending: the swatch shows the desktop's colour before the pick"
    put_clipboard "untouched"
    start_pick
    timeout 5 xdotool mousemove --sync 700 700
    swatch_shows "$ending: during the pick" "18 52 86"
    # shellcheck disable=SC2086 # the words are meant to be split
    timeout 5 xdotool $ending
    swatch_shows "$ending: cancelled" "$before"
    timeout 5 xdotool mousemove --sync 710 710
    sleep 0.2
    swatch_shows "$ending: the pick has ended" "$before"
    assert_eq "$ending: the clipboard" "untouched" "$(clipboard_text)"

    timeout 5 xdotool mousemove --sync 400 475
    start_pick
    swatch_shows "$ending: the next pick starts under the pointer" "169 91 156"
    timeout 5 xdotool mousemove --sync 700 700
    swatch_shows "$ending: the next pick follows the pointer" "18 52 86"
    timeout 5 xdotool mousemove --sync 420 500
    swatch_shows "$ending: the next pick follows the pointer over the window" "169 91 156"
    timeout 5 xdotool click 1
    assert_clipboard "$ending: the next pick's copy" "#A95B9C"
done
