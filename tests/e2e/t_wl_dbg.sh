#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin
wl_show_picture >/dev/null
wl_start_tintavo; mixer=$(wl_wait_window '^Tintavo$'); wl_click_in "$mixer" "$PEEK_X" "$PEEK_Y"; sleep 0.5
wl_windows
t0=$(now_ms); kill -TERM "$E2E_LAST_PID"
for i in $(seq 300); do running "$E2E_LAST_PID" || break; sleep 0.01; done
echo "TERM during still: $(( $(now_ms) - t0 )) ms, running: $(running "$E2E_LAST_PID" && echo yes || echo no)"
wl_windows
