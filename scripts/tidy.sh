#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the checks of .clang-tidy over the program's own sources, as the dev build compiles them:
#   scripts/tidy.sh [BUILD_DIR]     (build/dev; it must have been built, for the generated headers)
# JOBS sets the number of files checked at once (all processors unless told).
# Prints every finding and fails on any. The one kind left out is a leak the analyzer reports
# inside Qt's QTimer::singleShot or QMetaObject::invokeMethod when they are given a lambda: Qt
# allocates the slot object there and hands it to the timer or the event queue, which deletes it;
# the analyzer cannot see the hand-over, and a comment in our code cannot silence a report placed
# in Qt's header.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/dev}
[ -f "$build/compile_commands.json" ] || {
    echo "tidy: no $build/compile_commands.json (configure and build with the dev preset first)" >&2
    exit 1
}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Each source of ours named in the build, never the generated ones in the build tree.
status=0
run-clang-tidy -p "$build" -j "${JOBS:-$(nproc)}" -quiet "^$PWD/(app|mixer|chart|preview|help|history|platform|widgets|resources|core)/" \
    2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$log" || status=$?
if [ "$status" -ne 0 ]; then
    # With WarningsAsErrors empty a failure is a crash or a source that does not compile.
    cat "$log" >&2
    echo "tidy: clang-tidy failed (status $status)" >&2
    exit 1
fi

qt_headers='/qt6/QtCore/(qtimer|qobjectdefs)\.h:[0-9]+:[0-9]+: warning: Potential memory leak \[clang-analyzer-cplusplus\.NewDeleteLeaks\]$'
findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' "$log" | sort -u | grep -vE "$qt_headers" || true)
left_out=$(grep -cE "$qt_headers" "$log" || true)
if [ -n "$findings" ]; then
    # The whole report, notes included, for each finding.
    cat "$log"
    echo
    echo "tidy: $(printf '%s\n' "$findings" | wc -l) findings:" >&2
    printf '%s\n' "$findings" >&2
    exit 1
fi
echo "tidy: no findings ($left_out leak reports inside Qt's singleShot and invokeMethod left out)"
