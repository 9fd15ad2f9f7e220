# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What a user sees and does on the screen: where windows stand, the pointer and clicks, helper
# programs that show a colour, pixels, the clipboard. Sourced by lib.sh.

# ---------------------------------------------------------------------------------------------
# Windows on the desktop, and input

is_viewable()
{
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

is_active()
{
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# client_geometry WID: "X Y W H" of the client area on the root.
client_geometry()
{
    xwininfo -id "$1" | awk -F': *' '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
        END { if (w == "") exit 1; print x, y, w, h }'
}

# frame_extents WID: "LEFT RIGHT TOP BOTTOM" of the frame the window manager drew; fails while unset.
frame_extents()
{
    xprop -id "$1" _NET_FRAME_EXTENTS | awk -F' = ' 'NF == 2 { gsub(/,/, "", $2); print $2; ok = 1 } END { exit !ok }'
}

# outer_geometry WID: "X Y W H" of the frame on the root.
outer_geometry()
{
    local cx cy cw ch fl fr ft fb g e
    g=$(client_geometry "$1") || return 1
    e=$(frame_extents "$1") || return 1
    read -r cx cy cw ch <<<"$g"
    read -r fl fr ft fb <<<"$e"
    echo "$((cx - fl)) $((cy - ft)) $((cw + fl + fr)) $((ch + ft + fb))"
}

# frame_at WID "X Y": the frame's top left corner is at X, Y.
frame_at()
{
    [ "$(outer_geometry "$1" 2>/dev/null | cut -d' ' -f1,2)" = "$2" ]
}

# wait_settled WID: waits until the window is framed and its frame has kept its place for 300 ms
# (the program may move it once more when it learns the frame's size), then prints outer_geometry.
wait_settled()
{
    local wid=$1 last='' now='' since=''
    _settled()
    {
        now=$(outer_geometry "$wid" 2>/dev/null) || return 1
        if [ "$now" != "$last" ]; then
            last=$now
            since=$(now_ms)
            return 1
        fi
        (($(now_ms) - since >= 300))
    }
    wait_until 5000 "window $wid to be framed and keep still" _settled
    echo "$now"
}

net_wm_state()
{
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | awk -F' = ' '{print $2}'
}

net_wm_pid()
{
    xprop -id "$1" _NET_WM_PID 2>/dev/null | awk -F' = ' '{print $2}'
}

# client_point WID X Y: the root position of the client pixel X, Y.
client_point()
{
    local cx cy cw ch
    read -r cx cy cw ch <<<"$(client_geometry "$1")"
    echo "$((cx + $2)) $((cy + $3))"
}

# bar_point WID CHANNEL OFFSET: the root position of that offset on the channel's bar, halfway down.
bar_point()
{
    client_point "$1" $((BAR_LEFT + $3)) "${BAR_Y[$2]}"
}

activate()
{
    local wid=$1
    if ! is_active "$wid"; then
        timeout 5 xdotool windowactivate "$wid" >/dev/null 2>&1 || true
        wait_until 3000 "window $wid to become the active window" is_active "$wid"
    fi
}

# close_window WID: the regular close, as a user does it: Alt+F4 to openbox, which asks the
# window to close (WM_DELETE_WINDOW).
close_window()
{
    activate "$1"
    timeout 5 xdotool key --clearmodifiers alt+F4
}

# double_click WID X Y: a left double-click at the client pixel X, Y.
double_click()
{
    local x y
    read -r x y <<<"$(client_point "$1" "$2" "$3")"
    pointer_to "$x" "$y"
    timeout 5 xdotool click --repeat 2 --delay 80 1
}

# pointer_to X Y: moves the pointer to the root position X, Y and waits until it is there.
# (xdotool's --sync waits for a movement, so it would wait without end where the pointer stands.)
pointer_to()
{
    # shellcheck disable=SC2034 # the eval sets all four of X, Y, SCREEN, WINDOW
    local X Y SCREEN WINDOW
    eval "$(timeout 5 xdotool getmouselocation --shell)"
    [ "$X $Y" = "$1 $2" ] || timeout 5 xdotool mousemove --sync "$1" "$2"
}

# click WID X Y [BUTTON]: a click at the client pixel X, Y (left button unless told).
click()
{
    local x y
    read -r x y <<<"$(client_point "$1" "$2" "$3")"
    pointer_to "$x" "$y"
    timeout 5 xdotool click "${4:-1}"
}

# ---------------------------------------------------------------------------------------------
# Helpers that stay running: ended by the EXIT trap with the desktop, or earlier by stop_helper.

# start_helper NAME COMMAND...: starts COMMAND in the background with its output in logs/NAME.log
# and waits until it prints "ready"; E2E_HELPER_PID is its process.
start_helper()
{
    local name=$1 log=$E2E_TMP/logs/$1.log
    shift
    "$@" >"$log" 2>&1 &
    E2E_HELPER_PID=$!
    E2E_PIDS+=("$E2E_HELPER_PID")
    local pid=$E2E_HELPER_PID
    _helper_ready()
    {
        running "$pid" || e2e_fail "$name ended at start: $(tail -n 5 "$log")"
        grep -q '^ready' "$log"
    }
    wait_until 5000 "$name to be ready" _helper_ready
}

stop_helper()
{
    e2e_kill "$1"
    wait "$1" 2>/dev/null || true
}

# show_colour X Y W H RRGGBB: a plain window of that colour on the screen, the window manager's
# hands off it; E2E_HELPER_PID is its process.
show_colour()
{
    start_helper "window-$5" "$E2E_PROBE" window "$@"
}

# show_drawn_colour X Y W H RRGGBB: the same, drawn by its program whenever the server asks, as
# most programs' windows are: an area of it uncovered shows what lay on it until then.
show_drawn_colour()
{
    start_helper "drawn-window-$5" "$E2E_PROBE" drawnwindow "$@"
}

# ---------------------------------------------------------------------------------------------
# The screen, as another program sees it

# assert_pixel WHAT X Y "R G B": the screen pixel at X, Y shows that colour within 2 s (the
# painting may trail the mapping of the window by a little).
assert_pixel()
{
    local what=$1 x=$2 y=$3 expected=$4 found=''
    _pixel_is()
    {
        found=$("$E2E_PROBE" pixel "$x" "$y") || e2e_fail "$what: cannot read the pixel at $x,$y"
        [ "$found" = "$expected" ]
    }
    local deadline=$(($(now_ms) + 2000))
    until _pixel_is; do
        (($(now_ms) < deadline)) || e2e_fail "$what (pixel at $x,$y as R G B): expected '$expected', found '$found'"
        sleep 0.01
    done
}

# ---------------------------------------------------------------------------------------------
# The clipboard, as another program sees it

clipboard_text()
{
    timeout 3 xclip -o -selection clipboard 2>/dev/null
}

# put_clipboard TEXT: another program (xclip) takes the clipboard with TEXT and serves it until
# some program takes the clipboard from it.
put_clipboard()
{
    local text=$1
    printf '%s' "$text" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
    E2E_PIDS+=("$!")
    _holds_text()
    {
        [ "$(clipboard_text || true)" = "$text" ]
    }
    wait_until 3000 "xclip to hold '$text' on the clipboard" _holds_text
}

# assert_clipboard WHAT EXPECTED: the clipboard reads EXPECTED within 2 s.
assert_clipboard()
{
    local what=$1 expected=$2 found=''
    local deadline=$(($(now_ms) + 2000))
    until found=$(clipboard_text) && [ "$found" = "$expected" ]; do
        (($(now_ms) < deadline)) || e2e_fail "$what (clipboard): expected '$expected', found '${found:-(nothing)}'"
        sleep 0.02
    done
}

# assert_copy WID WHAT EXPECTED: a left click on the swatch puts EXPECTED on the clipboard. Two of
# these in a row within the double-click time would end the program: put another click between.
assert_copy()
{
    click "$1" "$SWATCH_X" "$SWATCH_Y"
    assert_clipboard "$2" "$3"
}

# ---------------------------------------------------------------------------------------------
# Input that does not wait for the server: for the moments when a client (a misbehaving clipboard
# manager) may grab the server halfway through it. The tool finishes once the server is free.

# double_click_in_background WID X Y: the left double-click at the client pixel X, Y, given by an
# xdotool left running.
double_click_in_background()
{
    local x y
    read -r x y <<<"$(client_point "$1" "$2" "$3")"
    pointer_to "$x" "$y"
    timeout 30 xdotool click --repeat 2 --delay 80 1 &
    E2E_PIDS+=("$!")
}

# close_window_in_background WID: Alt+F4 to the window, given by an xdotool left running.
close_window_in_background()
{
    activate "$1"
    timeout 30 xdotool key --clearmodifiers alt+F4 &
    E2E_PIDS+=("$!")
}
