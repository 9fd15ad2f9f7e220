# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Helpers for the end-to-end scenarios, sourced by each t_*.sh (and by scripts/screenshot.sh).
#
# A scenario calls e2e_begin, which starts a private Xvfb and openbox and gives the scenario fresh
# settings and runtime folders; the EXIT trap ends every process started here. Each wait is
# bounded and fails with a message saying what did not happen. Needs TINTAVO_BIN and E2E_PROBE in
# the environment (run.sh sets them). The steps are sourced from lib/: the desktop and the
# scenario's own folders (lib/desk.sh), the program, its windows and its settings file
# (lib/program.sh), and what a user sees and does on the screen (lib/screen.sh). The desktop
# itself is scripts/lib/desktop.sh; the places to click in the mixer are tests/e2e/targets.sh.
set -euo pipefail

e2e_here=$(dirname "${BASH_SOURCE[0]}")
source "$e2e_here/../../scripts/lib/desktop.sh"
source "$e2e_here/targets.sh"
source "$e2e_here/lib/desk.sh"
source "$e2e_here/lib/program.sh"
source "$e2e_here/lib/screen.sh"
unset e2e_here

E2E_SCREEN_W=1280
E2E_SCREEN_H=1024
E2E_SCREEN_DEPTH=24 # e2e_begin --depth D changes it
E2E_SECOND_SCREEN=  # e2e_begin --second-screen sets it: the scenario runs on screen 1 of two
E2E_TITLE='^Tintavo$'
E2E_PIDS=()      # helpers left running: windows of colour, clipboard holders, input tools
E2E_COPY_PIDS=() # copies of the program
E2E_COPIES=0
E2E_TMP=

# ---------------------------------------------------------------------------------------------
# Reporting

e2e_fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

e2e_note()
{
    echo "  $*"
}

e2e_case()
{
    echo "case: $*"
}

# A wait of the desktop's that runs out fails the scenario.
desktop_fail()
{
    e2e_fail "$@"
}

# ---------------------------------------------------------------------------------------------
# Assertions: each prints what was expected and what was found.

assert_eq()
{
    local what=$1 expected=$2 found=$3
    [ "$expected" = "$found" ] || e2e_fail "$what: expected '$expected', found '$found'"
}
