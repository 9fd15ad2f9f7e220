# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The desktop of a scenario and its end: the X server and window manager, the scenario's
# folders and the EXIT trap that ends every process started. Sourced by lib.sh.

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
