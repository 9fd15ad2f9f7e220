# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The program: its settings file, the copies started and stopped, its windows by title.
# Sourced by lib.sh.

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

# ---------------------------------------------------------------------------------------------
# Assertions on the settings file: each prints what was expected and what was found.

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
