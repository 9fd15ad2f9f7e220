#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite: unit and window tests on the
# offscreen platform, the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer,
# and the end-to-end tests against the built program on a real X server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test
jobs=$(nproc)

echo "== formatting"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t sources < <(find app mixer chart preview help platform resources tests bench -name '*.cpp' -o -name '*.h')
fi
clang-format --dry-run -Werror "${sources[@]}"

echo "== build and unit/window tests"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

echo "== install, desktop integration and the Debian package"
tests/packaging/check.sh build/dev

echo "== the same tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

echo "== end-to-end tests on a real X server"
tests/e2e/run.sh build/dev/tintavo
