#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where the single-instance lock and socket go, and what happens when they cannot be had. Every
# copy here runs with a /tmp, a /run/user and a home of this scenario's own (a mount namespace of
# its own; as a user other than root, inside a user namespace that maps that user to itself), so
# that a folder planted here touches nothing of the machine's. Every start on one display finds
# the copy that runs there whatever XDG_RUNTIME_DIR says, also past a folder another user planted
# or that came and went while it ran, and past the cleaner that ages the temporary folder; a copy
# with a screen of its own (offscreen) is no copy on the display; without a lock the program
# starts alone and says what happened in one line; a running copy that cannot be reached is said,
# with status 1. The cases that plant a folder of another user need root; as another user they
# are named and passed over, and the rest run.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
uid=$(id -u)
gid=$(id -g)
nobody=65534
[ -d /run/user ] || e2e_fail "this scenario needs a folder /run/user"
command -v systemd-tmpfiles >/dev/null || e2e_fail "this scenario needs systemd-tmpfiles (scripts/setup.sh test installs it)"
if [ "$uid" -eq 0 ]; then
    unshare --mount true 2>/dev/null || e2e_fail "this scenario needs a mount namespace of its own (unshare --mount)"
    as_root=1
else
    unshare --user --map-root-user --mount true 2>/dev/null ||
        e2e_fail "this scenario needs a user and mount namespace of its own (unshare --user --map-root-user --mount); the kernel refuses them to this user"
    as_root=
    echo "  note: not root, so the cases that plant a folder of another user are passed over"
fi
e2e_begin

# The scenario's /tmp (with the scenario's own folder in it at its usual place), /run/user and
# the home the user database gives (when it exists, so that a mount can stand on it).
own_tmp=$E2E_TMP/tmp
own_run=$E2E_TMP/run-user
own_home=$E2E_TMP/home
home=$(getent passwd "$uid" | cut -d: -f6)
mkdir -p "$own_tmp/${E2E_TMP#/tmp/}" "$own_run" "$own_home"
chmod 1777 "$own_tmp"
chmod 0755 "$own_run"
chmod 0700 "$own_home"
# The program goes with the scenario's folder, which the mounts keep in view, so that a build tree
# under /tmp is not hidden by the scenario's own /tmp.
program=$E2E_TMP/tintavo-program
cp "$TINTAVO_BIN" "$program"
# shellcheck disable=SC2016 # expanded by the wrapper's own shell
mounts='mount --bind "$1" "$2/${1#/tmp/}" && mount --rbind "$2" /tmp && mount --bind "$3" /run/user'
if [ -n "$home" ] && [ -d "$home" ]; then
    # shellcheck disable=SC2016 # expanded by the wrapper's own shell
    mounts+=' && mount --bind "$4" "$5"'
fi
# in-own-folders COMMAND...: COMMAND with the scenario's /tmp, /run/user and home. The X server
# is reached through its abstract socket, which no mount hides. As another user than root, the
# mounts are made as the root of a user namespace, and COMMAND runs in one nested in it that
# maps this user to itself, so that the program sees its own user id and owns what it makes.
if [ -n "$as_root" ]; then
    inner='exec "$@"'
    outer=(unshare --mount --propagation private)
else
    inner="exec unshare --user --map-user=$uid --map-group=$gid \"\$@\""
    outer=(unshare --user --map-root-user --mount --propagation private)
fi
{
    echo '#!/bin/sh'
    printf 'exec %s sh -c %q sh %q %q %q %q %q "$@"\n' "${outer[*]}" \
        "$mounts && shift 5 && $inner" "$E2E_TMP" "$own_tmp" "$own_run" "$own_home" "${home:-/nonexistent}"
} >"$E2E_TMP/in-own-folders"
printf '#!/bin/sh\nexec %q %q "$@"\n' "$E2E_TMP/in-own-folders" "$program" >"$E2E_TMP/tintavo"
chmod 0755 "$E2E_TMP/in-own-folders" "$E2E_TMP/tintavo"
TINTAVO_BIN=$E2E_TMP/tintavo

# The lock and socket as the program names them, in the session folder of the user given (this
# one unless told), and where they lie for this script.
lock_path()
{
    echo "/run/user/${1:-$uid}/tintavo-x${DISPLAY#:}.lock"
}

socket_path()
{
    echo "/run/user/$uid/tintavo-x${DISPLAY#:}.socket"
}

here()
{
    echo "$own_run/${1#/run/user/}"
}

copy_log()
{
    echo "$E2E_TMP/logs/tintavo.$E2E_COPIES.log"
}

# The lines the program itself wrote to standard error (Qt may add lines of its own).
own_lines()
{
    grep '^tintavo: ' "$1" || true
}

assert_one_line()
{
    local what=$1 log=$2 mentions=$3 lines
    lines=$(own_lines "$log")
    [ "$(count_lines "$lines")" -eq 1 ] || e2e_fail "$what: expected one line on standard error, found: '$lines'"
    case $lines in
    *"$mentions"*) ;;
    *) e2e_fail "$what: the line '$lines' does not say '$mentions'" ;;
    esac
    e2e_note "$lines"
}

# fresh_folders SETTING: the scenario's /tmp, /run/user and home emptied, then "session" (a
# private session folder of this user), "no-session" (none), "planted" (none, and the first name
# of ours in /tmp taken by another user), "squatted" (none, and every name of ours in /tmp taken
# by another user) or "taken" (none, and a file of ours on the first name in /tmp).
fresh_folders()
{
    local i
    find "$own_tmp" -mindepth 1 -maxdepth 1 -name 'tintavo-[0-9]*' -exec rm -rf {} +
    find "$own_run" "$own_home" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
    case $1 in
    session) mkdir -m 0700 "$own_run/$uid" ;;
    planted | squatted)
        mkdir -m 0755 "$own_tmp/tintavo-$uid"
        chown "$nobody:$nobody" "$own_tmp/tintavo-$uid"
        if [ "$1" = squatted ]; then
            for ((i = 1; i < 16; i++)); do
                mkdir -m 0755 "$own_tmp/tintavo-$uid-$i"
                chown "$nobody:$nobody" "$own_tmp/tintavo-$uid-$i"
            done
        fi
        ;;
    taken) touch "$own_tmp/tintavo-$uid" ;;
    esac
}

# between_starts WORD: what happens to the folders while copies run: "unplant" takes the first
# name of ours in /tmp away (the other user removes it, or the cleaner did), "age" makes
# everything in our folders in /tmp years old and runs the cleaner that ages /tmp on them.
between_starts()
{
    case $1 in
    unplant) rm -rf "$own_tmp/tintavo-$uid" ;;
    age)
        find "$own_tmp" -mindepth 1 -path "$own_tmp/tintavo-$uid*" -exec touch -h -d 2000-01-01 {} +
        echo "e $own_tmp - - - m:1d" >"$E2E_TMP/tmpfiles.conf"
        systemd-tmpfiles --clean "$E2E_TMP/tmpfiles.conf" 2>"$E2E_TMP/logs/tmpfiles.log" ||
            e2e_fail "systemd-tmpfiles --clean: $(cat "$E2E_TMP/logs/tmpfiles.log")"
        ;;
    *) return 1 ;;
    esac
}

# start_copy ENVIRONMENT [ARGUMENT...]: a copy whose XDG_RUNTIME_DIR is "set" (this scenario's),
# "unset", "elsewhere" (another private folder) or "missing" (named, not made yet); "offscreen"
# is "set" on the offscreen platform, "pick" is "unset" with --pick.
start_copy()
{
    local environment=$1 vars=()
    shift
    case $environment in
    set) ;;
    unset) vars=(-u XDG_RUNTIME_DIR) ;;
    elsewhere)
        [ -d "$E2E_TMP/elsewhere" ] || mkdir -m 0700 "$E2E_TMP/elsewhere"
        vars=("XDG_RUNTIME_DIR=$E2E_TMP/elsewhere")
        ;;
    missing) vars=("XDG_RUNTIME_DIR=$E2E_TMP/made-later-$E2E_COPIES") ;;
    offscreen) vars=(QT_QPA_PLATFORM=offscreen) ;;
    pick) vars=(-u XDG_RUNTIME_DIR) && set -- --pick ;;
    *) e2e_fail "start_copy: no environment $environment" ;;
    esac
    E2E_COPIES=$((E2E_COPIES + 1))
    env "${vars[@]}" "$TINTAVO_BIN" "$@" >"$(copy_log)" 2>&1 &
    E2E_LAST_PID=$!
    E2E_COPY_PIDS+=("$E2E_LAST_PID")
}

# The copy started last has done its start: it ended, or it shows a window of its own.
_started()
{
    local wid
    running "$E2E_LAST_PID" || return 0
    for wid in $(tintavo_windows --visible); do
        [ "$(net_wm_pid "$wid")" != "$E2E_LAST_PID" ] || return 0
    done
    return 1
}

e2e_case "copies running per environment: one on the display, whatever XDG_RUNTIME_DIR says"
# Each row: the folders, the environments of the starts in order, the copies expected to run at
# the end and the windows expected on the display. The offscreen copy runs with no window.
while IFS='|' read -r folders starts expected_running expected_windows; do
    if [ -z "$as_root" ] && { [ "$folders" = planted ] || [ "$folders" = squatted ]; }; then
        echo "  note: passed over (needs root to plant a folder of another user): $folders, $starts"
        continue
    fi
    stop_copies
    e2e_fresh_homes
    fresh_folders "$folders"
    pids=()
    for environment in $starts; do
        if between_starts "$environment"; then
            continue
        fi
        start_copy "$environment"
        pids+=("$E2E_LAST_PID")
        if [ "$environment" = offscreen ]; then
            sleep 1
            running "$E2E_LAST_PID" || e2e_fail "$folders, $starts: the offscreen copy ended"
        else
            wait_until 5000 "$folders, $starts: copy $E2E_COPIES to hand over or show its window" _started
        fi
    done
    # A copy that hands over ends with status 0, saying nothing of its own.
    still=0
    for i in "${!pids[@]}"; do
        if running "${pids[i]}"; then
            still=$((still + 1))
        else
            wait_exit "${pids[i]}" 1000
            assert_eq "$folders, $starts: exit status of start $((i + 1))" 0 "$E2E_STATUS"
        fi
    done
    windows=$(count_lines "$(tintavo_windows --visible)")
    e2e_note "$folders, $starts: $still running, $windows window(s)"
    for ((i = E2E_COPIES - ${#pids[@]} + 1; i <= E2E_COPIES; i++)); do
        [ -z "$(own_lines "$E2E_TMP/logs/tintavo.$i.log")" ] ||
            e2e_fail "$folders, $starts: start $i said: $(own_lines "$E2E_TMP/logs/tintavo.$i.log")"
    done
    assert_eq "$folders, $starts: copies running" "$expected_running" "$still"
    assert_eq "$folders, $starts: windows on the display" "$expected_windows" "$windows"
    if [ "$folders" = planted ] || [ "$folders" = squatted ]; then
        [ ! -e "$own_tmp/tintavo-$uid" ] || [ "$(stat -c %u "$own_tmp/tintavo-$uid")" -ne "$uid" ] ||
            e2e_fail "$folders, $starts: the planted folder became ours"
    fi
done <<'ROWS'
session|set unset|1|1
session|unset set unset|1|1
no-session|set unset elsewhere|1|1
no-session|missing set|1|1
planted|unset unset set pick|1|1
planted|unset unplant unset set|1|1
taken|unset unplant unset|1|1
squatted|unset unset set pick|1|1
squatted|unset unplant unset|1|1
no-session|unset age unset pick|1|1
session|offscreen set set|2|1
planted|offscreen unset unset|2|1
ROWS

e2e_case "no lock can be had: the program starts alone and says what happened in one line"
# Root may write in a folder of mode 0500, so there the program runs as another user, in that
# user's session folder.
run_as_nobody()
{
    chmod 0711 "$E2E_TMP"
    chown "$nobody:$nobody" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$own_run/$nobody"
    printf '#!/bin/sh\nexec %q setpriv --reuid=%s --regid=%s --clear-groups %q "$@"\n' \
        "$E2E_TMP/in-own-folders" "$nobody" "$nobody" "$program" >"$E2E_TMP/as-nobody"
    chmod 0755 "$E2E_TMP/as-nobody"
    TINTAVO_BIN=$E2E_TMP/as-nobody start_tintavo
}
while IFS='|' read -r obstacle said; do
    stop_copies
    e2e_fresh_homes
    fresh_folders session
    user=$uid
    as_nobody=
    if [ "$obstacle" = read-only-folder ] && [ -n "$as_root" ]; then
        user=$nobody
        as_nobody=1
        mkdir -m 0700 "$own_run/$nobody"
    fi
    lock=$(lock_path "$user")
    case $obstacle in
    directory) mkdir "$(here "$lock")" ;;
    dangling-link) ln -s "$E2E_TMP/nowhere" "$(here "$lock")" ;;
    link-to-dev-zero) ln -s /dev/zero "$(here "$lock")" ;;
    read-only-folder) chmod 0500 "$own_run/$user" ;;
    esac
    if [ -n "$as_nobody" ]; then
        run_as_nobody
    else
        start_tintavo
    fi
    wid=$(wait_window 5000)
    wait_settled "$wid" >/dev/null
    running "$E2E_LAST_PID" || e2e_fail "$obstacle: the program ended"
    assert_one_line "$obstacle" "$(copy_log)" "$lock: $said"
done <<'ROWS'
directory|Is a directory
dangling-link|a symbolic link, which is not followed
link-to-dev-zero|a symbolic link, which is not followed
read-only-folder|Permission denied
ROWS
chmod 0700 "$E2E_TMP"

e2e_case "a directory where the socket goes: both copies say so, and the second ends with status 1"
stop_copies
e2e_fresh_homes
fresh_folders session
mkdir "$(here "$(socket_path)")"
start_tintavo
first_log=$(copy_log)
wid=$(wait_window)
wait_settled "$wid" >/dev/null
assert_one_line "the running copy" "$first_log" "$(socket_path)"
start_tintavo
wait_exit "$E2E_LAST_PID" 3000
assert_eq "exit status of the second start" 1 "$E2E_STATUS"
assert_one_line "the second start" "$(copy_log)" "$(socket_path)"
assert_eq "windows titled Tintavo" "$wid" "$(tintavo_windows)"
