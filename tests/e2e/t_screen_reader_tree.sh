#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a screen reader finds over the accessibility bus (at-spi2-core, read with pyatspi as Orca
# reads it): in the mixer, the chart, the preview and the help window every control a user can
# act on has a role Orca speaks, a name in English, its states and, on the bars, a slider's
# value; the windows are frames and the help window a dialog; the chart's cells lie in a table
# whose rows scrolled away are not showing. A bar key, a value set by the reader and a cell store
# then change the names and values, with the events that tell of it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/a11y.sh"
e2e_begin
start_accessibility_bus

write_settings <<'INI'
[Exec]
Ctype=0
[Color]
c=10841658
INI
start_tintavo_in_english
wid=$(wait_window)
wait_settled "$wid" >/dev/null
activate "$wid"

e2e_case "the mixer, the chart and the preview"
# Their buttons are pressed from the keyboard, the focus put on each by the reader.
a11y_tree press "Show HTML and web colours"
wait_named_window '^HTML Color' >/dev/null
activate "$wid"
a11y_tree press "Preview the current colour"
wait_named_window '^Drag to enlarge$' >/dev/null
activate "$wid"
a11y_tree walk mixer chart preview || e2e_fail "the walk found problems"

e2e_case "the help window"
a11y_tree press "Help and version"
help=$(wait_named_window 'Help$')
a11y_tree walk help || e2e_fail "the walk found problems"
activate "$help"
timeout 5 xdotool key Escape

e2e_case "names and values follow the keys"
activate "$wid"
a11y_tree follow || e2e_fail "the names and values did not follow"

e2e_case "tst_accessibility with a reader listening"
# On the X server with the accessibility bus the toolkit tells the changes, which the window test
# then sees; interfaces are also made before the controls have their roles, as in a real session.
stop_copies
tests=$(dirname "$TINTAVO_BIN")/tests
[ -x "$tests/tst_accessibility" ] || e2e_fail "no tst_accessibility at $tests (it is built with the tests)"
log=$E2E_TMP/logs/tst_accessibility.log
if ! QT_QPA_PLATFORM=xcb LANGUAGE='' timeout 60 "$tests/tst_accessibility" >"$log" 2>&1; then
    grep -E '^(FAIL|   )' "$log" >&2 || tail -n 20 "$log" >&2
    e2e_fail "tst_accessibility failed with a reader listening"
fi
totals=$(grep '^Totals' "$log")
e2e_note "$totals"
grep -q ' 0 skipped' <<<"$totals" || e2e_fail "tst_accessibility skipped a test with a reader listening"
