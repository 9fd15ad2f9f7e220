# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The screen reader's side of a scenario, sourced after lib.sh: a session bus of the scenario's
# own with the accessibility bus (at-spi2-core) on it, so that the readers and the program find
# each other and nothing of the machine's; the program's accessibility bridge stays on from its
# start, and the program runs in English.

A11Y_PYTHON=/usr/bin/python3 # the system's, which has pyatspi, whatever python3 comes first in PATH
A11Y_LAUNCHER=/usr/libexec/at-spi-bus-launcher

_a11y_bus_answers()
{
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1
}

start_accessibility_bus()
{
    local tool
    for tool in dbus-daemon dbus-send "$A11Y_LAUNCHER"; do
        command -v "$tool" >/dev/null || e2e_fail "no $tool (scripts/setup.sh test installs at-spi2-core and dbus)"
    done
    "$A11Y_PYTHON" -c 'import pyatspi' 2>/dev/null || e2e_fail "no pyatspi for $A11Y_PYTHON (python3-pyatspi)"
    local bus=$E2E_TMP/session-bus
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$bus.address" 4>"$bus.pid"
    E2E_PIDS+=("$(cat "$bus.pid")")
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$bus.address")
    export DBUS_SESSION_BUS_ADDRESS
    "$A11Y_LAUNCHER" --launch-immediately >"$E2E_TMP/logs/at-spi-bus.log" 2>&1 &
    E2E_PIDS+=("$!")
    wait_until 5000 "the accessibility bus to answer on the session bus" _a11y_bus_answers
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# start_tintavo_in_english: as start_tintavo, with the English texts (no English locale needs to
# be installed: the program reads the names only).
start_tintavo_in_english()
{
    # The shell's own word that it has no such locale is of no interest.
    { LC_ALL=en_US.UTF-8 LANGUAGE=en start_tintavo; } 2>/dev/null
}

# a11y_tree ARGS...: tests/e2e/a11y_tree.py on the scenario's accessibility bus.
a11y_tree()
{
    timeout 60 "$A11Y_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/a11y_tree.py" "$@"
}

# start_orca: Orca itself on the scenario's buses, with preferences of its own and no speech
# server: what it would say goes to its debug log as "SPEECH OUTPUT: '...'" lines, which
# spoken_lines reads back.
start_orca()
{
    command -v orca >/dev/null || e2e_fail "no orca (scripts/setup.sh test installs it)"
    A11Y_ORCA_LOG=$E2E_TMP/orca-debug.txt
    mkdir -p "$E2E_TMP/orca-preferences"
    # Orca runs the customizations in its preferences at start: here they write its debug log a
    # line at a time, so that what it says can be read as it says it.
    cat >"$E2E_TMP/orca-preferences/orca-customizations.py" <<'PY'
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PY
    orca --disable speech --user-prefs "$E2E_TMP/orca-preferences" --debug-file="$A11Y_ORCA_LOG" \
        >"$E2E_TMP/logs/orca.log" 2>&1 &
    E2E_PIDS+=("$!")
    local pid=$!
    _orca_ready()
    {
        running "$pid" || e2e_fail "orca ended at start: $(tail -n 5 "$E2E_TMP/logs/orca.log")"
        grep -q 'ORCA: Startup complete' "$A11Y_ORCA_LOG" 2>/dev/null
    }
    wait_until 15000 "orca to start" _orca_ready
}

# What Orca has said so far, one utterance a line, without its echo of the keys pressed.
spoken_lines()
{
    grep -a "SPEECH OUTPUT: '" "$A11Y_ORCA_LOG" | grep -a -v "' {" | sed -e "s/^.*SPEECH OUTPUT: '//" -e "s/'{.*\$//"
}

_spoken_more_than()
{
    [ "$(spoken_lines | wc -l)" -gt "$1" ]
}

# press_and_listen KEY...: presses the keys and waits until Orca says something more; A11Y_HEARD
# is then what it said for them.
press_and_listen()
{
    local before
    before=$(spoken_lines | wc -l)
    timeout 5 xdotool key --delay 50 "$@"
    wait_until 5000 "orca to speak after $*" _spoken_more_than "$before"
    # The rest of the utterance (a control's description) follows the name, and the next key
    # must not come while Orca is still busy with this one, or it drops the older focus: its log
    # is let fall quiet for 150 ms, however slowly it works (for 5 s at most).
    local size=-1 quiet_since give_up
    quiet_since=$(now_ms)
    give_up=$((quiet_since + 5000))
    while (($(now_ms) - quiet_since < 150 && $(now_ms) < give_up)); do
        if [ "$(stat -c %s "$A11Y_ORCA_LOG")" != "$size" ]; then
            size=$(stat -c %s "$A11Y_ORCA_LOG")
            quiet_since=$(now_ms)
        fi
        sleep 0.02
    done
    A11Y_HEARD=$(spoken_lines | tail -n +"$((before + 1))")
}

# tab_until TEXT: Tab until Orca says TEXT, at most 40 times.
tab_until()
{
    local _
    for _ in $(seq 40); do
        press_and_listen Tab
        if grep -q -F -- "$1" <<<"$A11Y_HEARD"; then
            return 0
        fi
    done
    e2e_fail "40 Tabs and orca never said '$1'"
}

# assert_heard WHAT TEXT: Orca said TEXT for the last keys.
assert_heard()
{
    grep -q -F -- "$2" <<<"$A11Y_HEARD" || e2e_fail "$1: orca said '$(tr '\n' '|' <<<"$A11Y_HEARD")', not '$2'"
}
