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
