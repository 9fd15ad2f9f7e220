# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Helpers for the end-to-end scenarios, sourced by each t_*.sh (and by scripts/screenshot.sh).
#
# A scenario calls e2e_begin, which starts a private Xvfb and openbox and gives the scenario fresh
# settings and runtime folders; the EXIT trap ends every process started here. Each wait is
# bounded and fails with a message saying what did not happen. Needs TINTAVO_BIN and E2E_PROBE in
# the environment (run.sh sets them). The desktop itself is scripts/lib/desktop.sh; the places
# to click in the mixer are tests/e2e/targets.sh.
set -euo pipefail

e2e_here=$(dirname "${BASH_SOURCE[0]}")
source "$e2e_here/../../scripts/lib/desktop.sh"
source "$e2e_here/targets.sh"
unset e2e_here

E2E_SCREEN_W=1280
E2E_SCREEN_H=1024
E2E_SCREEN_DEPTH=24 # e2e_begin --depth D changes it
E2E_SECOND_SCREEN=  # e2e_begin --second-screen sets it: the scenario runs on screen 1 of two
E2E_TITLE='^Tintavo$'
E2E_PIDS=()      # helpers left running: windows of colour, clipboard holders, input tools
E2E_COPY_PIDS=() # copies of the program
E2E_COPIES=0
E2E_TMP=

# ---------------------------------------------------------------------------------------------
# Reporting

e2e_fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

e2e_note()
{
    echo "  $*"
}

e2e_case()
{
    echo "case: $*"
}

# A wait of the desktop's that runs out fails the scenario.
desktop_fail()
{
    e2e_fail "$@"
}

# ---------------------------------------------------------------------------------------------
# Assertions: each prints what was expected and what was found.

assert_eq()
{
    local what=$1 expected=$2 found=$3
    [ "$expected" = "$found" ] || e2e_fail "$what: expected '$expected', found '$found'"
}

assert_setting()
{
    local section=$1 key=$2 expected=$3 found
    found=$(setting "$section" "$key") || e2e_fail "setting [$section] $key: expected '$expected', found no such key in $(settings_file)$(settings_dump)"
    assert_eq "setting [$section] $key" "$expected" "$found"
}

# wait_setting SECTION KEY EXPECTED: the key reads EXPECTED within 2 s (a write the program makes
# in answer to a click).
wait_setting()
{
    local section=$1 key=$2 expected=$3 found=''
    local deadline=$(($(now_ms) + 2000))
    until found=$(setting "$section" "$key") && [ "$found" = "$expected" ]; do
        (($(now_ms) < deadline)) || e2e_fail "setting [$section] $key: expected '$expected' within 2 s, found '${found:-(no such key)}'$(settings_dump)"
        sleep 0.01
    done
}

assert_no_setting()
{
    local section=$1 key=$2 found
    if found=$(setting "$section" "$key"); then
        e2e_fail "setting [$section] $key: expected no such key, found '$found'$(settings_dump)"
    fi
}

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
# Processes

e2e_kill()
{
    stop_process "$1"
}

e2e_cleanup()
{
    local status=$?
    set +e
    # A reader of our output that has gone (run.sh stopped with Ctrl-C) must not cut the cleanup short.
    trap '' PIPE
    local i
    stop_copies --no-wait
    # Then the helpers, then openbox, then the X server.
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        e2e_kill "${E2E_PIDS[i]}"
    done
    desktop_stop_all
    if [ -n "$E2E_TMP" ] && [ -d "$E2E_TMP" ]; then
        if [ "$status" -ne 0 ]; then
            e2e_show_logs
        fi
        if [ -n "${E2E_KEEP:-}" ]; then
            echo "kept $E2E_TMP" >&2
        else
            rm -rf "$E2E_TMP"
        fi
    fi
    exit "$status"
}

e2e_show_logs()
{
    local log
    for log in "$E2E_TMP"/logs/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log") (last lines)" >&2
        tail -n 20 "$log" >&2
    done
}

# ---------------------------------------------------------------------------------------------
# The desktop: one X server and window manager of our own, whatever DISPLAY the caller has.

# e2e_begin [--depth D] [--second-screen]: the X server's screen has D bits a pixel (24 unless
# told); with --second-screen it has two screens of that size and depth, and DISPLAY (the window
# manager, the program, the tools) names screen 1, E2E_FIRST_SCREEN names screen 0.
e2e_begin()
{
    while [ $# -gt 0 ]; do
        case $1 in
        --depth) E2E_SCREEN_DEPTH=$2; shift 2 ;;
        --second-screen) E2E_SECOND_SCREEN=1; shift ;;
        *) e2e_fail "e2e_begin: unknown option $1" ;;
        esac
    done
    : "${TINTAVO_BIN:?TINTAVO_BIN must name the tintavo binary}"
    : "${E2E_PROBE:?E2E_PROBE must name the e2e_xprobe binary}"
    # The socket path of the single-instance hand-over must stay short, so no long TMPDIR here.
    E2E_TMP=$(mktemp -d /tmp/tintavo-e2e.XXXXXX)
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    mkdir -p "$E2E_TMP/logs"
    desktop_isolate "$E2E_TMP"
    e2e_fresh_homes
    local screen=${E2E_SCREEN_W}x${E2E_SCREEN_H}x${E2E_SCREEN_DEPTH} screens
    screens=("$screen")
    [ -z "$E2E_SECOND_SCREEN" ] || screens+=("$screen")
    desktop_start_x "$E2E_TMP/logs/xvfb.log" "${screens[@]}"
    if [ -n "$E2E_SECOND_SCREEN" ]; then
        # shellcheck disable=SC2034 # for the scenario
        E2E_FIRST_SCREEN=$DISPLAY.0
        DISPLAY=$DISPLAY.1
    fi
    desktop_start_wm "$E2E_TMP/logs/openbox.log" "$E2E_TMP/wm"
}

# New, empty settings and runtime folders for the copies started from now on.
e2e_fresh_homes()
{
    desktop_fresh_home "$E2E_TMP"
}

# start_second_desktop: a second X server with its own window manager, for the same user; DISPLAY
# names it from then on. The first stays as it is.
start_second_desktop()
{
    desktop_start_x "$E2E_TMP/logs/xvfb2.log" "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24"
    desktop_start_wm "$E2E_TMP/logs/openbox2.log" "$E2E_TMP/wm"
}

# ---------------------------------------------------------------------------------------------
# The program

settings_file()
{
    echo "$XDG_CONFIG_HOME/Tintavo/Tintavo.conf"
}

settings_dump()
{
    local file
    file=$(settings_file)
    if [ -f "$file" ]; then
        printf '\n--- %s:\n%s' "$file" "$(cat "$file")"
    else
        printf '\n(%s does not exist)' "$file"
    fi
}

# write_settings: the settings file from stdin, replacing any there.
write_settings()
{
    mkdir -p "$(dirname "$(settings_file)")"
    cat >"$(settings_file)"
}

# setting SECTION KEY: prints the value of the first KEY in [SECTION]; status 1 when there is none.
setting()
{
    local file
    file=$(settings_file)
    [ -f "$file" ] || return 1
    awk -v section="$1" -v key="$2" '
        { sub(/\r$/, "") }
        /^[ \t]*\[.*\][ \t]*$/ { name = $0; gsub(/^[ \t]*\[[ \t]*|[ \t]*\][ \t]*$/, "", name); current = name; next }
        current == section && index($0, "=") > 1 {
            k = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", k)
            if (k == key) { v = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t]+$/, "", v); print v; found = 1; exit }
        }
        END { exit !found }' "$file"
}

settings_checksum()
{
    local file
    file=$(settings_file)
    if [ -f "$file" ]; then
        sha256sum <"$file" | cut -d' ' -f1
    else
        echo absent
    fi
}

# start_tintavo [GO_FILE]: starts a copy in the background; E2E_LAST_PID is its process,
# E2E_START_MS the moment of the exec. With GO_FILE the copy waits until that file exists, so
# that many copies can be let go at one moment; the exec keeps the process id.
start_tintavo()
{
    E2E_COPIES=$((E2E_COPIES + 1))
    local log=$E2E_TMP/logs/tintavo.$E2E_COPIES.log
    # shellcheck disable=SC2034 # for the scenario
    E2E_START_MS=$(now_ms)
    if [ $# -gt 0 ]; then
        sh -c 'while [ ! -e "$1" ]; do sleep 0.005; done; exec "$2"' sh "$1" "$TINTAVO_BIN" >"$log" 2>&1 &
    else
        "$TINTAVO_BIN" >"$log" 2>&1 &
    fi
    E2E_LAST_PID=$!
    E2E_COPY_PIDS+=("$E2E_LAST_PID")
}

# stop_copies [--no-wait]: ends every copy started so far and waits until no window of theirs is left.
stop_copies()
{
    local pid
    for pid in "${E2E_COPY_PIDS[@]}"; do
        e2e_kill "$pid"
    done
    E2E_COPY_PIDS=()
    if [ "${1:-}" != --no-wait ]; then
        _no_window()
        {
            [ -z "$(tintavo_windows)" ]
        }
        wait_until 3000 "the windows of the ended copies to go" _no_window
    fi
}

# wait_exit PID TIMEOUT_MS: waits for PID, a child of this shell, to end; its exit status goes to
# E2E_STATUS. Not for use in $(...): a subshell cannot wait for its parent's children.
wait_exit()
{
    local pid=$1 timeout_ms=$2
    E2E_STATUS=0
    _ended()
    {
        ! running "$pid"
    }
    wait_until "$timeout_ms" "process $pid to end" _ended
    # shellcheck disable=SC2034 # for the scenario
    wait "$pid" 2>/dev/null || E2E_STATUS=$?
}

# Ids of the program's mixer windows, one a line; viewable ones only with --visible. Title and
# class both: Qt's hidden client-leader window carries the application name as title too.
tintavo_windows()
{
    local only=()
    [ "${1:-}" = --visible ] && only=(--onlyvisible)
    timeout 5 xdotool search "${only[@]}" --all --name --class "$E2E_TITLE" 2>/dev/null || true
}

count_lines()
{
    if [ -z "$1" ]; then echo 0; else printf '%s\n' "$1" | wc -l; fi
}

# wait_window [TIMEOUT_MS]: waits until one mixer window is viewable and prints its id. Polls
# itself instead of xdotool search --sync, which waits without end and looks only twice a second.
wait_window()
{
    local timeout_ms=${1:-10000} ids=''
    _window_viewable()
    {
        ids=$(tintavo_windows --visible)
        [ -n "$ids" ]
    }
    wait_until "$timeout_ms" "a viewable window titled Tintavo" _window_viewable
    [ "$(count_lines "$ids")" -eq 1 ] || e2e_fail "expected one window titled Tintavo, found: ${ids//$'\n'/ }"
    echo "$ids"
}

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
# Other windows of the program, by title

# wait_named_window TITLE_REGEX [TIMEOUT_MS]: waits until a viewable window whose title matches
# is there and prints its id.
wait_named_window()
{
    local title=$1 timeout_ms=${2:-3000} id=''
    _named_viewable()
    {
        id=$(timeout 5 xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1)
        [ -n "$id" ]
    }
    wait_until "$timeout_ms" "a viewable window titled '$title'" _named_viewable
    echo "$id"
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
