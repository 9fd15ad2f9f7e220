# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# A Wayland desk of our own for the end-to-end scenarios, sourced by each t_wl_*.sh in place of
# e2e_begin (the helpers of lib.sh for settings, assertions and processes stay in use):
#
#   wl_begin [--scale N] [--without-screenshot-backend] [--without-picker-tools] [--without-stills]
#
# starts sway headless (one output of WL_SCREEN_W x WL_SCREEN_H device pixels at scale N, 1
# unless told, which the layout and the compositor's windows count as WL_LAYOUT_W x
# WL_LAYOUT_H; no bar; Xwayland on demand), a
# session bus of the scenario's own with pipewire and the desktop portal on it (the frontend with
# its wlroots backend for Screenshot and PickColor and its GTK backend for Access, the permission
# store), each started here by name, never by the bus: the bus has no service folders, so nothing
# of the machine's is ever started. --without-screenshot-backend leaves the wlroots backend out
# (no Screenshot interface then); --without-picker-tools gives that backend a PATH without grim
# and slurp; --without-stills gives it a grim that takes a pixel (its colour picker's way) but
# fails to take the whole screen, as on a desktop that refuses stills. The EXIT trap of lib.sh
# ends everything, the program first and sway last.
#
# sway refuses to run as root: as root it runs as the user nobody, in a runtime folder of its
# own; the program, the portal and the tools run as the test user and reach its socket by path.
# The whole scenario runs in a mount and network namespace of its own (the script is run again
# inside it when this file is sourced), so that the X display of Xwayland, its socket in
# /tmp/.X11-unix and its abstract socket, are out of reach of the other tests and theirs of ours.
#
# After wl_begin, WAYLAND_DISPLAY names the compositor, SWAYSOCK its control socket,
# WL_X_DISPLAY the Xwayland display, and copies of the program start on native Wayland
# (wl_use_xwayland: on Xwayland from then on). WL_SWAY_DEBUG=1 has sway write its debug log
# (logs/sway.log), where its X selection bridge says what it takes and gives.
#
# The steps are sourced from wayland/: the desk itself (wayland/desk.sh), and what a user sees
# and does on it (wayland/tools.sh).
set -euo pipefail

if [ -z "${WL_IN_NAMESPACE:-}" ]; then
    export WL_IN_NAMESPACE=1
    # Our own over three places in /tmp: the X sockets; the folder where the program keeps its
    # instance lock by display (Xwayland's display number is :0 here as elsewhere, and an X
    # display's lock is named by its number: a mixer on another test's :0 would answer ours);
    # and the file in which the portal's wlroots backend leaves every still, whoever asked.
    # shellcheck disable=SC2016 # expanded by the inner shell
    own_folders='mkdir -p /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix &&
        { [ -d "/tmp/tintavo-$1" ] || mkdir -m 0700 "/tmp/tintavo-$1"; } &&
        mount -t tmpfs -o mode=0700 tmpfs "/tmp/tintavo-$1" &&
        { [ -e /tmp/out.png ] || : >>/tmp/out.png; } && : >/tmp/.X11-unix/.still &&
        mount --bind /tmp/.X11-unix/.still /tmp/out.png'
    if [ "$(id -u)" -eq 0 ]; then
        # shellcheck disable=SC2016 # expanded by the inner shell
        exec unshare --mount --net --propagation private sh -c \
            "$own_folders"' && shift && exec bash "$0" "$@"' "$0" 0 "$@"
    fi
    # As another user, the mounts are made as the root of a user namespace, and the scenario runs
    # in one nested in it that maps the user to itself.
    if ! unshare --user --map-root-user --mount --net true 2>/dev/null; then
        echo "FAIL: the Wayland desk needs a mount and network namespace of its own (unshare --user --map-root-user --mount --net); the kernel refuses them to this user" >&2
        exit 1
    fi
    # shellcheck disable=SC2016 # expanded by the inner shell
    exec unshare --user --map-root-user --mount --net --propagation private sh -c \
        "$own_folders"' && uid=$1 gid=$2 && shift 2 && exec unshare --user --map-user="$uid" --map-group="$gid" bash "$0" "$@"' \
        "$0" "$(id -u)" "$(id -g)" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

WL_SCREEN_W=1280
WL_SCREEN_H=1024
WL_SCALE=1
WL_LAYOUT_W=$WL_SCREEN_W
WL_LAYOUT_H=$WL_SCREEN_H
WL_SWAY_UID=65534 # the user sway runs as when the scenario runs as root
WL_RUNTIME=       # the runtime folder of the portal, pipewire and the bus
WL_PORTAL_PIDS=() # the portal's processes, the last started last
WL_PORTAL_STARTS=0
WL_NO_PICKER_TOOLS=
WL_POINTER_PID=
WL_POINTER_FD=
WL_X_DISPLAY=

wl_here=$(dirname "${BASH_SOURCE[0]}")
source "$wl_here/wayland/desk.sh"
source "$wl_here/wayland/tools.sh"
unset wl_here
