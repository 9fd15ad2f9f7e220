# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The Wayland desk itself: the compositor, the session bus, the portal and the copies of the
# program on them. Sourced by wayland.sh.

# A missing tool is a failure, never a skip: CI must not pass without having looked.
wl_check_tools()
{
    local missing=() tool
    for tool in sway Xwayland swaymsg jq grim slurp wl-paste wl-copy wtype dbus-daemon pipewire setpriv unshare xhost; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    for tool in xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk xdg-permission-store; do
        [ -x "/usr/libexec/$tool" ] || missing+=("/usr/libexec/$tool")
    done
    [ -x "$E2E_WLPOINTER" ] || missing+=("$E2E_WLPOINTER (built where libwayland-dev and libwayland-bin are installed)")
    [ -x "$E2E_WLTOKEN" ] || missing+=("$E2E_WLTOKEN (built where wayland-protocols is installed)")
    [ -x "$E2E_WLPICTURE" ] || missing+=("$E2E_WLPICTURE")
    [ ${#missing[@]} -eq 0 ] || e2e_fail "the Wayland desk lacks: ${missing[*]} (scripts/setup.sh test installs them)"
}

# wl_service NAME COMMAND...: starts a process of the desk with its output in logs/NAME.log; the
# EXIT trap ends it with the desk, the last started first.
wl_service()
{
    local name=$1
    shift
    "$@" >"$E2E_TMP/logs/$name.log" 2>&1 &
    DESKTOP_PIDS+=("$!")
    WL_SERVICE_PID=$!
}

# wl_blank_cursors DIR: a cursor theme "blank" in DIR whose every cursor is a clear 24 x 24
# picture. The headless output has no cursor plane, so the compositor draws the pointer into the
# very pixels that grim reads, the portal's picker included; the pointer of a user's desktop is
# on a plane of its own and never in a screenshot.
wl_blank_cursors()
{
    local dir=$1/blank/cursors name
    mkdir -p "$dir"
    {
        # The file header: magic, its size, version, one table entry; the entry: an image of
        # nominal size 24 at byte 28; the image's header: size, type, size, version, 24 x 24,
        # hot spot 0, 0, no delay; then 576 clear ARGB pixels.
        printf 'Xcur\x10\x00\x00\x00\x00\x00\x01\x00\x01\x00\x00\x00'
        printf '\x02\x00\xfd\xff\x18\x00\x00\x00\x1c\x00\x00\x00'
        printf '\x24\x00\x00\x00\x02\x00\xfd\xff\x18\x00\x00\x00\x01\x00\x00\x00'
        printf '\x18\x00\x00\x00\x18\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
        head -c 2304 /dev/zero
    } >"$dir/default"
    for name in left_ptr arrow top_left_arrow crosshair cross tcross target plus text xterm ibeam \
        vertical-text pointer hand hand1 hand2 pointing_hand wait watch progress left_ptr_watch grab \
        grabbing openhand closedhand move fleur all-scroll size_all not-allowed forbidden crossed_circle \
        no-drop help question_arrow whats_this e-resize w-resize n-resize s-resize ne-resize nw-resize \
        se-resize sw-resize ew-resize ns-resize nesw-resize nwse-resize col-resize row-resize size_hor \
        size_ver size_bdiag size_fdiag split_h split_v h_double_arrow v_double_arrow sb_h_double_arrow \
        sb_v_double_arrow top_side bottom_side left_side right_side top_left_corner top_right_corner \
        bottom_left_corner bottom_right_corner copy alias link dnd-none dnd-move dnd-copy dnd-link \
        context-menu cell zoom-in zoom-out up_arrow center_ptr X_cursor pencil dotbox circle; do
        ln -s default "$dir/$name"
    done
    printf '[Icon Theme]\nName=blank\n' >"$1/blank/index.theme"
}

wl_begin()
{
    local with_screenshot=1 tools=all
    while [ $# -gt 0 ]; do
        case $1 in
        --scale)
            WL_SCALE=$2
            # shellcheck disable=SC2034 # for the scenario
            WL_LAYOUT_W=$((WL_SCREEN_W / WL_SCALE))
            # shellcheck disable=SC2034 # for the scenario
            WL_LAYOUT_H=$((WL_SCREEN_H / WL_SCALE))
            shift
            ;;
        --without-screenshot-backend) with_screenshot= ;;
        --without-picker-tools) tools=none ;;
        --without-stills) tools=no-stills ;;
        *) e2e_fail "wl_begin: unknown option $1" ;;
        esac
        shift
    done
    : "${TINTAVO_BIN:?TINTAVO_BIN must name the tintavo binary}"
    : "${E2E_PROBE:?E2E_PROBE must name the e2e_xprobe binary}"
    E2E_WLPOINTER=$(dirname "$E2E_PROBE")/e2e_wlpointer
    E2E_WLPICTURE=$(dirname "$E2E_PROBE")/e2e_wlpicture
    E2E_WLTOKEN=$(dirname "$E2E_PROBE")/e2e_wltoken
    wl_check_tools
    E2E_TMP=$(mktemp -d /tmp/tintavo-e2e.XXXXXX)
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    mkdir -p "$E2E_TMP/logs"
    desktop_isolate "$E2E_TMP"
    e2e_fresh_homes
    wl_blank_cursors "$E2E_TMP/cursors"
    export XCURSOR_PATH=$E2E_TMP/cursors XCURSOR_THEME=blank XCURSOR_SIZE=24
    wl_start_sway
    wl_start_input
    wl_start_session "$with_screenshot" "$tools"
    export XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland
}

wl_start_sway()
{
    local runtime=$E2E_TMP/sway-runtime as=()
    mkdir -p "$runtime" "$E2E_TMP/sway-home"
    chmod 0700 "$runtime"
    if [ "$(id -u)" -eq 0 ]; then
        # Only the way through to its own folders is open to sway's user.
        chmod 0711 "$E2E_TMP"
        chown "$WL_SWAY_UID:$WL_SWAY_UID" "$runtime" "$E2E_TMP/sway-home"
        as=(setpriv --reuid="$WL_SWAY_UID" --regid="$WL_SWAY_UID" --clear-groups)
    fi
    # No bar, no wallpaper, the focus only where a click or an activation puts it, Xwayland
    # started at the first X client. A window that asks for the focus with a valid token from
    # its launcher gets it, as on most desktops (sway's own default marks it urgent instead).
    cat >"$E2E_TMP/sway.conf" <<EOF
output HEADLESS-1 mode ${WL_SCREEN_W}x${WL_SCREEN_H} position 0 0 scale $WL_SCALE
focus_follows_mouse no
focus_on_window_activation focus
seat * xcursor_theme blank 24
xwayland enable
EOF
    wl_service sway "${as[@]}" env -i PATH=/usr/bin:/bin HOME="$E2E_TMP/sway-home" XDG_RUNTIME_DIR="$runtime" XCURSOR_PATH="$XCURSOR_PATH" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
        sway ${WL_SWAY_DEBUG:+-d} -c "$E2E_TMP/sway.conf"
    local pid=$WL_SERVICE_PID socket=''
    _sway_answers()
    {
        running "$pid" || e2e_fail "sway ended at start: $(tail -n 5 "$E2E_TMP/logs/sway.log")"
        socket=$(find "$runtime" -maxdepth 1 -name 'wayland-[0-9]*' -type s -print -quit)
        SWAYSOCK=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -type s -print -quit)
        [ -n "$socket" ] && [ -n "$SWAYSOCK" ] && SWAYSOCK=$SWAYSOCK swaymsg -t get_outputs >/dev/null 2>&1
    }
    wait_until 10000 "sway to answer on its control socket" _sway_answers
    export WAYLAND_DISPLAY=$socket SWAYSOCK
    _x_socket()
    {
        WL_X_DISPLAY=$(find /tmp/.X11-unix -maxdepth 1 -name 'X[0-9]*' -printf ':%f\n' -quit)
        WL_X_DISPLAY=${WL_X_DISPLAY/X/}
        [ -n "$WL_X_DISPLAY" ]
    }
    wait_until 5000 "sway to listen for X clients in /tmp/.X11-unix" _x_socket
}

# The session bus and what answers on it.
wl_start_session()
{
    local with_screenshot=$1 tools=$2
    WL_RUNTIME=$E2E_TMP/session-runtime
    mkdir -m 0700 "$WL_RUNTIME" "$E2E_TMP/session-config"
    cat >"$E2E_TMP/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$E2E_TMP/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    wl_service dbus dbus-daemon --nofork --nopidfile --config-file="$E2E_TMP/bus.conf"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/bus
    wait_until 5000 "the session bus to answer" wl_bus_has org.freedesktop.DBus

    # The wlroots backend does not start without pipewire (for its screen casts).
    wl_service pipewire env XDG_RUNTIME_DIR="$WL_RUNTIME" XDG_CONFIG_HOME="$E2E_TMP/session-config" pipewire
    _pipewire_listens()
    {
        [ -S "$WL_RUNTIME/pipewire-0" ]
    }
    wait_until 5000 "pipewire to listen in $WL_RUNTIME" _pipewire_listens
    wl_start_portal "$with_screenshot" "$tools"
}

# wl_restart_portal [--without-screenshot-backend | --without-picker-tools | --without-stills]:
# the portal's processes end and start again, as wl_begin's options tell; the compositor, the bus
# and the copies of the program stay.
wl_restart_portal()
{
    local with_screenshot=1 tools=all i pid kept=()
    case ${1:-} in
    '') ;;
    --without-screenshot-backend) with_screenshot= ;;
    --without-picker-tools) tools=none ;;
    --without-stills) tools=no-stills ;;
    *) e2e_fail "wl_restart_portal: unknown option $1" ;;
    esac
    for ((i = ${#WL_PORTAL_PIDS[@]} - 1; i >= 0; i--)); do
        stop_process "${WL_PORTAL_PIDS[i]}"
        wait "${WL_PORTAL_PIDS[i]}" 2>/dev/null || true
    done
    for pid in "${DESKTOP_PIDS[@]}"; do
        [[ " ${WL_PORTAL_PIDS[*]} " == *" $pid "* ]] || kept+=("$pid")
    done
    DESKTOP_PIDS=("${kept[@]}")
    _portal_gone()
    {
        ! wl_bus_has org.freedesktop.portal.Desktop
    }
    wait_until 5000 "the portal to leave the bus" _portal_gone
    WL_PORTAL_STARTS=$((WL_PORTAL_STARTS + 1))
    wl_start_portal "$with_screenshot" "$tools"
}

# wl_start_portal WITH_SCREENSHOT TOOLS: the permission store, the backends and the frontend; their
# processes in WL_PORTAL_PIDS, their logs named with WL_PORTAL_STARTS from the second start on.
wl_start_portal()
{
    local with_screenshot=$1 tools=$2 suffix=''
    ((WL_PORTAL_STARTS == 0)) || suffix=.$WL_PORTAL_STARTS
    WL_PORTAL_PIDS=()
    # Which backend serves which interface, for the desktop named sway: the frontend reads only
    # this folder.
    local portals=$E2E_TMP/portals$suffix
    mkdir -p "$portals"
    cat >"$portals/gtk.portal" <<EOF
[portal]
DBusName=org.freedesktop.impl.portal.desktop.gtk
Interfaces=org.freedesktop.impl.portal.Access;org.freedesktop.impl.portal.Settings;
UseIn=sway
EOF
    if [ -n "$with_screenshot" ]; then
        cat >"$portals/wlr.portal" <<EOF
[portal]
DBusName=org.freedesktop.impl.portal.desktop.wlr
Interfaces=org.freedesktop.impl.portal.Screenshot;org.freedesktop.impl.portal.ScreenCast;
UseIn=sway
EOF
    fi
    local session=(env XDG_RUNTIME_DIR="$WL_RUNTIME" XDG_CONFIG_HOME="$E2E_TMP/session-config"
        XDG_CURRENT_DESKTOP=sway XDG_DESKTOP_PORTAL_DIR="$portals" NO_AT_BRIDGE=1 GDK_BACKEND=wayland)
    wl_portal_service "permission-store$suffix" "${session[@]}" /usr/libexec/xdg-permission-store --replace
    if [ -n "$with_screenshot" ]; then
        # It runs "grim" and "slurp" by name. WL_NO_PICKER_TOOLS is a search path without them,
        # for a program that looks for them too.
        local path=$PATH bin=$E2E_TMP/portal-bin$suffix
        mkdir -p "$bin" "$E2E_TMP/no-picker-tools"
        WL_NO_PICKER_TOOLS=$E2E_TMP/no-picker-tools
        case $tools in
        none) path=$WL_NO_PICKER_TOOLS ;;
        no-stills)
            {
                echo '#!/bin/sh'
                echo '# grim on a desktop that refuses stills: a pixel (-g) is taken, the whole screen is not.'
                echo 'case " $* " in'
                printf '*" -g "*) exec %q "$@" ;;\n' "$(command -v grim)"
                echo 'esac'
                echo 'echo "grim: the whole screen is not to be taken here" >&2'
                echo 'exit 1'
            } >"$bin/grim"
            chmod 0755 "$bin/grim"
            path=$bin:$PATH
            ;;
        esac
        wl_portal_service "portal-wlr$suffix" "${session[@]}" PATH="$path" /usr/libexec/xdg-desktop-portal-wlr --loglevel=DEBUG
        wait_until 5000 "xdg-desktop-portal-wlr on the bus" wl_bus_has org.freedesktop.impl.portal.desktop.wlr
    fi
    wl_portal_service "portal-gtk$suffix" "${session[@]}" /usr/libexec/xdg-desktop-portal-gtk
    wait_until 10000 "xdg-desktop-portal-gtk on the bus" wl_bus_has org.freedesktop.impl.portal.desktop.gtk
    wait_until 5000 "xdg-permission-store on the bus" wl_bus_has org.freedesktop.impl.portal.PermissionStore
    wl_portal_service "portal$suffix" "${session[@]}" /usr/libexec/xdg-desktop-portal --verbose
    wait_until 10000 "xdg-desktop-portal on the bus" wl_bus_has org.freedesktop.portal.Desktop
    _portal_exported()
    {
        [ -n "$(wl_portal_version org.freedesktop.portal.Settings)" ]
    }
    wait_until 5000 "xdg-desktop-portal to export its interfaces" _portal_exported
    if [ -n "$with_screenshot" ]; then
        [ -n "$(wl_portal_version org.freedesktop.portal.Screenshot)" ] ||
            e2e_fail "xdg-desktop-portal exports no Screenshot interface with its wlroots and GTK backends"
    fi
}

wl_portal_service()
{
    wl_service "$@"
    WL_PORTAL_PIDS+=("$WL_SERVICE_PID")
}

wl_bus_has()
{
    timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

# wl_portal_version INTERFACE: the version the portal exports for INTERFACE; nothing where it
# exports no such interface.
wl_portal_version()
{
    timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
        org.freedesktop.DBus.Properties.Get "string:$1" string:version 2>/dev/null | awk '/uint32/ { print $3 }'
}

# From now on copies of the program start on Xwayland, as a program does that asks for X11 in a
# Wayland session.
wl_use_xwayland()
{
    export QT_QPA_PLATFORM=xcb DISPLAY=$WL_X_DISPLAY
    if [ "$(id -u)" -eq 0 ]; then
        # Xwayland lets in its own user (sway's) alone; that user lets this one in. The first
        # client starts the server.
        timeout 10 setpriv --reuid="$WL_SWAY_UID" --regid="$WL_SWAY_UID" --clear-groups \
            xhost "+si:localuser:$(id -un)" >"$E2E_TMP/logs/xhost.log" 2>&1 ||
            e2e_fail "Xwayland on $DISPLAY does not let this user in: $(cat "$E2E_TMP/logs/xhost.log")"
    fi
}

# wl_start_tintavo [ARGUMENT...]: as start_tintavo, with arguments.
wl_start_tintavo()
{
    E2E_COPIES=$((E2E_COPIES + 1))
    # shellcheck disable=SC2034 # for the scenario
    E2E_START_MS=$(now_ms)
    "$TINTAVO_BIN" "$@" >"$E2E_TMP/logs/tintavo.$E2E_COPIES.log" 2>&1 &
    E2E_LAST_PID=$!
    E2E_COPY_PIDS+=("$E2E_LAST_PID")
}

# wl_stop_copies: ends every copy started so far and waits until the compositor shows no window
# of theirs.
wl_stop_copies()
{
    stop_copies --no-wait
    _no_mixer()
    {
        [ -z "$(wl_windows '^Tintavo$')" ]
    }
    wait_until 3000 "the windows of the ended copies to go" _no_mixer
}

wl_copy_log()
{
    echo "$E2E_TMP/logs/tintavo.$E2E_COPIES.log"
}
