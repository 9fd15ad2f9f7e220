#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The long forms of the reliability tests, for a machine with time to spare (about 15 minutes):
# 5,000 generated settings files, 300 killed runs of writes, 100,000 colour changes with 2,000
# picks and 500 openings of each window, and 200 kills of the real program mid-write. Each prints
# what it tried and what held. Run scripts/test.sh once first, so that build/dev exists.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/dev
[ -x "$build/tintavo" ] || { echo "soak: build $build first (scripts/test.sh)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen

echo "== generated settings files"
TINTAVO_FUZZ_CASES=5000 "$build/tests/tst_badsettings" -silent
echo "== killed runs of writes"
TINTAVO_SOAK_KILLS=300 "$build/tests/tst_killedwrites" | grep -E 'QINFO|Totals'
echo "== long use"
TINTAVO_SOAK=1 "$build/tests/tst_longuse" | grep -E 'QINFO|Totals'
echo "== the program killed mid-write"
unset QT_QPA_PLATFORM
KILL_ROUNDS=${KILL_ROUNDS:-200} E2E_SCENARIO_TIMEOUT=1800 tests/e2e/run.sh "$build/tintavo" t_killed_mid_write
