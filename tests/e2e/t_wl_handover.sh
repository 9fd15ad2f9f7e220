#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A second start on the Wayland desk hands over to the running copy, which comes forward: the
# second copy passes on the token its launcher got (natively) or asks on X (under Xwayland) and
# ends with status 0; the compositor gives the mixer the focus, which another window had. A copy
# started without DISPLAY finds the one that runs with it on the same compositor.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin

picture=$(wl_show_picture)

# handover_cases PLATFORM: on "wayland" or "xwayland".
handover_cases()
{
    local platform=$1 start
    wl_stop_copies
    [ "$platform" = wayland ] || wl_use_xwayland
    wl_start_tintavo
    wl_wait_window '^Tintavo$' >/dev/null

    e2e_case "$platform: a second start brings the mixer forward"
    wl_click_in "$picture" 600 600
    wait_until 2000 "the test picture to have the focus" wl_focused '^e2e picture$'
    start=$(now_ms)
    XDG_ACTIVATION_TOKEN=$(wl_launch_token) wl_start_tintavo
    wait_exit "$E2E_LAST_PID" 3000
    assert_eq "$platform: exit status of the second start" 0 "$E2E_STATUS"
    wait_until 2000 "the mixer to have the focus after the second start" wl_focused '^Tintavo$'
    e2e_note "$platform: the mixer has the focus $(($(now_ms) - start)) ms after the second start"
    assert_eq "$platform: mixers after the second start" 1 "$(count_lines "$(wl_windows '^Tintavo$')")"
}

handover_cases wayland
handover_cases xwayland

e2e_case "a start without DISPLAY finds the copy that runs with it on the same compositor"
wl_stop_copies
# A session's usual environment: both displays named, no platform asked for.
env -u QT_QPA_PLATFORM DISPLAY="$WL_X_DISPLAY" "$TINTAVO_BIN" >"$E2E_TMP/logs/tintavo.both.log" 2>&1 &
E2E_LAST_PID=$!
E2E_COPY_PIDS+=("$E2E_LAST_PID")
wl_wait_window '^Tintavo$' >/dev/null
env -u QT_QPA_PLATFORM -u DISPLAY "$TINTAVO_BIN" >"$E2E_TMP/logs/tintavo.wayland-only.log" 2>&1 &
E2E_LAST_PID=$!
E2E_COPY_PIDS+=("$E2E_LAST_PID")
wait_exit "$E2E_LAST_PID" 3000
assert_eq "exit status of the start without DISPLAY" 0 "$E2E_STATUS"
assert_eq "mixers" 1 "$(count_lines "$(wl_windows '^Tintavo$')")"
