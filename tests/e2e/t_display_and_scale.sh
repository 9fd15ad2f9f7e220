#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A display that cannot be opened ends the start at once with status 1 and one line saying which
# display it was, where the toolkit would abort with a long message; a good display still starts.
# A platform that has no screen (linuxfb without a framebuffer) ends with status 1 and one line of
# ours. A scale no screen can show (QT_SCALE_FACTOR 0, -1, 1e9, or no number at all, a
# QT_SCREEN_SCALE_FACTORS or QT_FONT_DPI that gave a window of 32767 by 32767 pixels) is ignored
# with one line saying so, and the window comes at its own size at its stored place; a usable
# scale scales the window and says nothing.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

# A display number no server answers on here: no socket and no lock of one.
free_display()
{
    local n=90
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do
        n=$((n + 1))
    done
    echo ":$n"
}

# start_output DISPLAY PLATFORM [ARGUMENT...]: runs a copy with DISPLAY and QT_QPA_PLATFORM so
# (each unset where given as -); its exit status goes to E2E_STATUS, what it wrote to E2E_OUTPUT.
start_output()
{
    local vars=(-u DISPLAY -u QT_QPA_PLATFORM)
    [ "$1" = - ] || vars+=("DISPLAY=$1")
    [ "$2" = - ] || vars+=("QT_QPA_PLATFORM=$2")
    shift 2
    E2E_STATUS=0
    E2E_OUTPUT=$(env "${vars[@]}" timeout 10 "$TINTAVO_BIN" "$@" 2>&1) || E2E_STATUS=$?
}

e2e_case "a display that cannot be opened: status 1 and one line naming it"
nowhere=$(free_display)
# Each row: DISPLAY, QT_QPA_PLATFORM, arguments, the line said. GOOD is the display of this
# scenario's server, NOWHERE one without a server; the toolkit's "-display NAME" wins over DISPLAY.
while IFS='|' read -r display platform arguments said; do
    display=${display//GOOD/$DISPLAY}
    display=${display//NOWHERE/$nowhere}
    arguments=${arguments//NOWHERE/$nowhere}
    said=${said//NOWHERE/$nowhere}
    read -ra arguments <<<"$arguments"
    start_output "$display" "$platform" "${arguments[@]}"
    what="DISPLAY=$display QT_QPA_PLATFORM=$platform ${arguments[*]}"
    e2e_note "$what: $E2E_OUTPUT"
    assert_eq "exit status with $what" 1 "$E2E_STATUS"
    assert_eq "what is said with $what" "tintavo: $said" "$E2E_OUTPUT"
done <<'ROWS'
NOWHERE|-||cannot open the X display "NOWHERE"
NOWHERE|xcb||cannot open the X display "NOWHERE"
not a display|-||cannot open the X display "not a display"
-|xcb||cannot open an X display: DISPLAY is unset
GOOD|-|-display NOWHERE|cannot open the X display "NOWHERE"
-|-||no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)
ROWS
[ ! -e "$(settings_file)" ] || e2e_fail "a copy that could not start wrote settings:$(settings_dump)"

e2e_case "a good display still starts, also with the platform left to the toolkit"
start_log=$E2E_TMP/logs/default-platform.log
env -u QT_QPA_PLATFORM "$TINTAVO_BIN" >"$start_log" 2>&1 &
E2E_COPY_PIDS+=("$!")
pid=$!
wid=$(wait_window)
close_window "$wid"
wait_exit "$pid" 3000
assert_eq "exit status after the close" 0 "$E2E_STATUS"

e2e_case "a platform without a screen: status 1 and one line of ours"
# A framebuffer device that is not there, whatever devices this machine has.
start_output GOOD "linuxfb:fb=$E2E_TMP/no-framebuffer"
ours=$(grep '^tintavo: ' <<<"$E2E_OUTPUT" || true)
e2e_note "linuxfb without a framebuffer: status $E2E_STATUS, said: $ours"
assert_eq "exit status on linuxfb without a framebuffer" 1 "$E2E_STATUS"
assert_eq "our line on linuxfb without a framebuffer" "tintavo: no screen to show the window on (platform linuxfb)" "$ours"

e2e_case "a scale no screen can show is ignored with one line; a usable one is used"
# What each variable needs, as the line says it.
needed()
{
    case $1 in
    QT_SCALE_FACTOR) echo "a number from 0.25 to 8" ;;
    QT_SCREEN_SCALE_FACTORS) echo "a number from 0.25 to 8 for each screen" ;;
    QT_FONT_DPI) echo "a whole number from 24 to 768" ;;
    esac
}
while read -r variable value used; do
    printf '[Exec]\nnLeft=9000\nnTop=3000\n' | write_settings
    env "$variable=$value" "$TINTAVO_BIN" >"$E2E_TMP/logs/tintavo.$((E2E_COPIES + 1)).log" 2>&1 &
    E2E_COPIES=$((E2E_COPIES + 1))
    pid=$!
    E2E_COPY_PIDS+=("$pid")
    what="$variable=$value"
    log=$E2E_TMP/logs/tintavo.$E2E_COPIES.log
    wid=$(wait_window)
    read -r x y _ _ <<<"$(wait_settled "$wid")"
    read -r _ _ w h <<<"$(client_geometry "$wid")"
    e2e_note "$what: client ${w}x$h, frame at $x,$y; said: $(cat "$log")"
    if [ "$used" = ignored ]; then
        assert_eq "what is said for $what" "tintavo: $what is ignored: $(needed "$variable") is needed" "$(cat "$log")"
        assert_eq "client size with $what" "263x118" "${w}x$h"
        assert_eq "frame place with $what" "600 200" "$x $y"
    else
        assert_eq "what is said for $what" "" "$(cat "$log")"
        assert_eq "client size with $what" "395x177" "${w}x$h"
    fi
    close_window "$wid"
    wait_exit "$pid" 3000
    assert_eq "exit status after the close with $what" 0 "$E2E_STATUS"
    E2E_COPY_PIDS=()
    if [ "$used" = ignored ]; then
        assert_setting Exec nLeft 9000
        assert_setting Exec nTop 3000
    else
        # The place it stood at, in twips of its own scaled pixels (15 to a pixel, 1.5 device
        # pixels to one of its own), within the rounding of one pixel.
        left=$(setting Exec nLeft)
        top=$(setting Exec nTop)
        (( ${left%.*} / 10 - x < 2 && x - ${left%.*} / 10 < 2 )) || e2e_fail "stored nLeft $left for a frame at $x"
        (( ${top%.*} / 10 - y < 2 && y - ${top%.*} / 10 < 2 )) || e2e_fail "stored nTop $top for a frame at $y"
    fi
done <<'ROWS'
QT_SCALE_FACTOR 0 ignored
QT_SCALE_FACTOR -1 ignored
QT_SCALE_FACTOR 1e9 ignored
QT_SCALE_FACTOR abc ignored
QT_SCALE_FACTOR 1.5 used
QT_SCREEN_SCALE_FACTORS 1000 ignored
QT_SCREEN_SCALE_FACTORS 1.5 used
QT_FONT_DPI 100000 ignored
QT_FONT_DPI 144 used
ROWS
