#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The stored place comes back kept inside the screen, frame and title bar included. The window is
# above the others after every start; the TOP box shows and stores the choice, and toggling it
# never moves, resizes or re-creates the window.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

e2e_case "a stored place off the screen comes back inside"
# nLeft, nTop in twips; the expected frame position, where W and H stand for the screen's size less
# the frame's.
while read -r left top expected; do
    stop_copies
    printf '[Exec]\nnLeft=%s\nnTop=%s\n' "$left" "$top" | write_settings
    start_tintavo
    wid=$(wait_window)
    read -r x y w h <<<"$(wait_settled "$wid")"
    expected=${expected//W/$((E2E_SCREEN_W - w))}
    expected=${expected//H/$((E2E_SCREEN_H - h))}
    assert_eq "frame position from nLeft=$left, nTop=$top" "$expected" "$x,$y"
done <<'ROWS'
-300 -45 0,0
99999 1500 W,100
3000 99999 200,H
ROWS

e2e_case "at every scale the frame stands at whole device pixels and comes back where it was closed"
# QT_SCALE_FACTOR, then the stored nLeft and nTop (- for a first run) and the expected frame
# position, W and H as above. The frame the window manager draws is one device pixel at the sides,
# half a scaled pixel at 2x: a first run ends at the screen's right edge and a frame kept above
# the bottom ends on it, not a device pixel short.
while read -r scale left top expected; do
    stop_copies
    if [ "$left" = - ]; then
        : | write_settings
    else
        printf '[Exec]\nnLeft=%s\nnTop=%s\n' "$left" "$top" | write_settings
    fi
    QT_SCALE_FACTOR=$scale start_tintavo
    wid=$(wait_window)
    read -r x y w h <<<"$(wait_settled "$wid")"
    expected=${expected//W/$((E2E_SCREEN_W - w))}
    expected=${expected//H/$((E2E_SCREEN_H - h))}
    assert_eq "frame position at ${scale}x from nLeft=$left, nTop=$top" "$expected" "$x,$y"
    close_window "$wid"
    wait_exit "$E2E_LAST_PID" 3000
    E2E_COPY_PIDS=()
    stored="$(setting Exec nLeft) $(setting Exec nTop)"
    QT_SCALE_FACTOR=$scale start_tintavo
    wid=$(wait_window)
    assert_eq "frame after a close at $x,$y at ${scale}x, stored as $stored" "$x $y $w $h" "$(wait_settled "$wid")"
done <<'ROWS'
1.25 - - W,0
1.5 - - W,0
1.5 3000 99999 300,H
2 - - W,0
2 3000 99999 400,H
ROWS

has_above()
{
    case " $(net_wm_state "$1" | tr -d ,) " in
    *" _NET_WM_STATE_ABOVE "*) return 0 ;;
    *) return 1 ;;
    esac
}

assert_above()
{
    local what=$1 wid=$2 expected=$3
    if [ "$expected" = yes ]; then
        has_above "$wid" || e2e_fail "$what: expected _NET_WM_STATE_ABOVE among '$(net_wm_state "$wid")'"
    else
        has_above "$wid" && e2e_fail "$what: expected no _NET_WM_STATE_ABOVE, found '$(net_wm_state "$wid")'"
    fi
    return 0
}

# assert_unchanged WID GEOMETRY MS: for MS milliseconds the window keeps its id, its frame's place
# and size, and its client's.
assert_unchanged()
{
    local wid=$1 before=$2 deadline=$(($(now_ms) + $3)) now
    while (($(now_ms) < deadline)); do
        assert_eq "the program's window" "$wid" "$(tintavo_windows --visible)"
        now="$(outer_geometry "$wid") / $(client_geometry "$wid")"
        assert_eq "frame / client geometry" "$before" "$now"
        sleep 0.02
    done
}

e2e_case "always on top after every start; the box follows TOPMOST and two clicks toggle it"
# The stored text (- for none), what the start leaves stored (- for none), then what each of two
# clicks on the box stores. A stored 1 is written as "01", which reads as 1, so that the "1" the
# start stores again shows as a change of the file.
while read -r stored at_start first second; do
    stop_copies
    if [ "$stored" = - ]; then
        printf '[Exec]\nnLeft=6000\nnTop=4500\n' | write_settings
    else
        printf '[Exec]\nnLeft=6000\nnTop=4500\nTOPMOST=%s\n' "$stored" | write_settings
    fi
    start_tintavo
    wid=$(wait_window)
    wait_settled "$wid" >/dev/null
    wait_until 2000 "the start to store Ctype" setting Exec Ctype >/dev/null
    if [ "$at_start" = - ]; then
        assert_no_setting Exec TOPMOST
    else
        assert_setting Exec TOPMOST "$at_start"
    fi
    assert_above "TOPMOST $stored, after the start" "$wid" yes
    geometry="$(outer_geometry "$wid") / $(client_geometry "$wid")"
    for value in "$first" "$second"; do
        click "$wid" "$TOP_BOX_X" "$TOP_BOX_Y"
        wait_setting Exec TOPMOST "$value"
        assert_unchanged "$wid" "$geometry" 300
        if [ "$value" = 1 ]; then above=yes; else above=no; fi
        assert_above "TOPMOST $stored, after the click that stored $value" "$wid" "$above"
    done
done <<'ROWS'
- - 1 0
0 0 1 0
01 1 0 1
ROWS

e2e_case "a window manager without _NET_WM_STATE_ABOVE: TOP disabled, the stored choice left as it is"
# openbox's own list of hints less that one, as a window manager that cannot keep a window on top
# lists them. A stored 1 is written as "01", so that a rewrite would show.
stop_copies
supported=$(xprop -root -notype _NET_SUPPORTED | sed 's/^_NET_SUPPORTED = //')
case ", $supported, " in
    *", _NET_WM_STATE_ABOVE, "*) ;;
    *) e2e_fail "openbox does not list _NET_WM_STATE_ABOVE: $supported" ;;
esac
without=$(tr -d ' ' <<<"$supported" | tr ',' '\n' | grep -vx _NET_WM_STATE_ABOVE | paste -sd,)
xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED "$without"
printf '[Exec]\nnLeft=6000\nnTop=4500\nTOPMOST=01\n' | write_settings
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
wait_until 2000 "the start to store Ctype" setting Exec Ctype >/dev/null
click "$wid" "$TOP_BOX_X" "$TOP_BOX_Y"
sleep 0.3
assert_setting Exec TOPMOST 01
stop_copies
assert_setting Exec TOPMOST 01
xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED "$(tr -d ' ' <<<"$supported")"
