#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On native Wayland the program cannot know where its window stands: the close stores the colour
# but keeps the place an X session stored, run after run. The TOP box cannot work there, nor under
# Xwayland on a window manager without the above state: it is disabled, and its stored value
# stays for the next X session.
set -euo pipefail
source "$(dirname "$0")/wayland.sh"
wl_begin

# The colour 18, 52, 86 packed red-first, the place 200, 100, on top.
write_settings <<'INI'
[Exec]
nLeft=3000
nTop=1500
TOPMOST=1
[Color]
c=5649426
INI

# close_mixer: the compositor's close, as a user's key for it, and the program's end.
close_mixer()
{
    local id
    read -r id _ <<<"$(wl_window '^Tintavo$')"
    timeout 5 swaymsg "[con_id=$id] kill" >/dev/null
    wait_exit "$E2E_LAST_PID" 3000
    assert_eq "exit status after the close" 0 "$E2E_STATUS"
}

place_cases()
{
    local platform=$1 run value mixer
    [ "$platform" = wayland ] || wl_use_xwayland
    for run in 1 2; do
        e2e_case "$platform, run $run: TOP does nothing, the close stores the colour and keeps the place"
        wl_start_tintavo
        mixer=$(wl_wait_window '^Tintavo$')
        value=$((100 + run))
        # Red to VALUE on its bar, then a click on TOP.
        wl_click_in "$mixer" $((BAR_LEFT + value)) "${BAR_Y[0]}"
        wl_click_in "$mixer" "$TOP_BOX_X" "$TOP_BOX_Y"
        sleep 0.3
        assert_setting Exec TOPMOST 1
        close_mixer
        assert_setting Color c $((value + 52 * 256 + 86 * 65536))
        assert_setting Exec TOPMOST 1
        if [ "$platform" = wayland ]; then
            assert_setting Exec nLeft 3000
            assert_setting Exec nTop 1500
        fi
    done
}

place_cases wayland
place_cases xwayland
