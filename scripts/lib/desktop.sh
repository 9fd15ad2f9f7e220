# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A desktop of our own for the end-to-end tests and the benchmarks: an X server (Xvfb) and a window
# manager (openbox) that nothing of the caller's session reaches, and fresh, empty settings and
# runtime folders for each program started on it. Sourced by tests/e2e/lib.sh, bench/run.sh and
# bench/pick_latency.sh, which call, in this order:
#   desktop_isolate DIR                   HOME and the caches under DIR; the caller's display, bus,
#                                         session and Qt platform theme unset; Qt on xcb
#   desktop_fresh_home DIR                new, empty XDG_CONFIG_HOME and XDG_RUNTIME_DIR under DIR
#   desktop_start_x LOG WxHxD [WxHxD]     an Xvfb with one screen (or two) of that size and depth;
#                                         exports DISPLAY, sets DESKTOP_X_PID
#   desktop_start_wm LOG CONFIG_DIR       openbox on DISPLAY; sets DESKTOP_WM_PID
#   desktop_stop_all                      ends every window manager and server, the last first
# Every wait is bounded; one that runs out calls desktop_fail, which a sourcing script may define
# anew after sourcing this file (its default says what did not happen and exits 1).

DESKTOP_PIDS=() # the servers and window managers, in the order they were started
DESKTOP_HOMES=0 # the fresh homes handed out so far
DESKTOP_X_PID=
DESKTOP_WM_PID=

desktop_fail()
{
    echo "desktop: $*" >&2
    exit 1
}

now_ms()
{
    date +%s%3N
}

# wait_until TIMEOUT_MS WHAT COMMAND...: runs COMMAND every 10 ms until it succeeds.
wait_until()
{
    local timeout_ms=$1 what=$2
    shift 2
    local deadline=$(($(now_ms) + timeout_ms))
    until "$@"; do
        if (($(now_ms) >= deadline)); then
            desktop_fail "timed out after ${timeout_ms} ms waiting for $what"
        fi
        sleep 0.01
    done
}

# Running and not a zombie: a child that has ended but is not yet reaped still answers kill -0.
running()
{
    local pid=$1 state
    kill -0 "$pid" 2>/dev/null || return 1
    state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) || return 1
    [ "$state" != Z ]
}

# stop_process PID: SIGTERM, and SIGKILL if it is still running a second later.
stop_process()
{
    local pid=$1 i
    running "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for i in $(seq 50); do
        running "$pid" || return 0
        sleep 0.02
    done
    kill -KILL "$pid" 2>/dev/null || true
}

desktop_isolate()
{
    local dir=$1
    unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR \
        XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
    export HOME=$dir/home XDG_CACHE_HOME=$dir/home/.cache XDG_DATA_HOME=$dir/home/.local/share
    export QT_QPA_PLATFORM=xcb
    mkdir -p "$HOME"
}

desktop_fresh_home()
{
    local dir=$1
    DESKTOP_HOMES=$((DESKTOP_HOMES + 1))
    export XDG_CONFIG_HOME=$dir/config$DESKTOP_HOMES XDG_RUNTIME_DIR=$dir/runtime$DESKTOP_HOMES
    mkdir -p "$XDG_CONFIG_HOME"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
}

_x_answers()
{
    xdpyinfo >/dev/null 2>&1
}

desktop_start_x()
{
    local log=$1 screens=() number=0 geometry
    shift
    for geometry in "$@"; do
        screens+=(-screen "$number" "$geometry")
        number=$((number + 1))
    done
    local fdfile=${log%.log}.display
    : >"$fdfile"
    # -displayfd lets the server pick a free display number itself: no race with other servers.
    Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp -noreset 3>"$fdfile" >"$log" 2>&1 &
    DESKTOP_X_PID=$!
    DESKTOP_PIDS+=("$DESKTOP_X_PID")
    _display_known()
    {
        running "$DESKTOP_X_PID" || desktop_fail "Xvfb ended at start: $(tail -n 5 "$log")"
        grep -q '^[0-9][0-9]*$' "$fdfile"
    }
    wait_until 10000 "Xvfb to report its display number" _display_known
    DISPLAY=:$(head -n 1 "$fdfile")
    export DISPLAY
    wait_until 10000 "the X server on $DISPLAY to answer xdpyinfo" _x_answers
}

desktop_start_wm()
{
    local log=$1 config=$2
    mkdir -p "$config"
    XDG_CONFIG_HOME=$config openbox --sm-disable >"$log" 2>&1 &
    DESKTOP_WM_PID=$!
    DESKTOP_PIDS+=("$DESKTOP_WM_PID")
    _wm_managing()
    {
        running "$DESKTOP_WM_PID" || desktop_fail "openbox ended at start: $(tail -n 5 "$log")"
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
    }
    wait_until 10000 "openbox to manage the screen (_NET_SUPPORTING_WM_CHECK on the root)" _wm_managing
}

desktop_stop_all()
{
    local i
    for ((i = ${#DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
        stop_process "${DESKTOP_PIDS[i]}"
        wait "${DESKTOP_PIDS[i]}" 2>/dev/null || true
    done
    DESKTOP_PIDS=()
}
