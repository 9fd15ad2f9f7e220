#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, then checks the formatting, the shell scripts (shellcheck) and that no
# window's folder includes another's (scripts/check-layers.sh), builds and runs the whole test
# suite: unit and window tests on the offscreen platform, the curated clang-tidy checks, the
# installed files and the Debian package (lintian included), the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, the pick's window tests again on a real X
# server, and the end-to-end tests against the built program on a real X server: one ctest preset a
# label (unit and window together, then x11, then e2e). JOBS sets the parallel jobs (all processors
# unless told).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test
jobs=${JOBS:-$(nproc)}

echo "== formatting"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git ls-files '*.cpp' '*.h')
    mapfile -t files < <(git ls-files)
else
    mapfile -t sources < <(find app core mixer chart preview help history platform widgets resources tests bench -name '*.cpp' -o -name '*.h')
    mapfile -t files < <(find . -path ./build -prune -o -path ./.git -prune -o -type f -print)
fi
clang-format --dry-run -Werror "${sources[@]}"

echo "== shell scripts"
# Every script, with .sh or without: the ones that start with a shell's #! line.
scripts=()
for file in "${files[@]}"; do
    first=
    case $file in
    *.sh) scripts+=("$file") ;;
    *) IFS= read -r first <"$file" 2>/dev/null || true ;;
    esac
    case $first in
    '#!'*/sh | '#!'*/bash | '#!'*' sh' | '#!'*' bash') scripts+=("$file") ;;
    esac
done
shellcheck "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts, no findings"

echo "== licence lines"
# Every source file and script says its licence near its top, as LICENSE gives it.
unlicensed=()
for file in "${sources[@]}" "${scripts[@]}"; do
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT' || unlicensed+=("$file")
done
if [ ${#unlicensed[@]} -gt 0 ]; then
    printf 'no SPDX-License-Identifier line near the top: %s\n' "${unlicensed[@]}" >&2
    exit 1
fi
echo "licence lines: ${#sources[@]} sources and ${#scripts[@]} scripts"

echo "== layers"
scripts/check-layers.sh

echo "== build and unit/window tests"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

echo "== clang-tidy"
JOBS=$jobs scripts/tidy.sh build/dev

echo "== install, desktop integration and the Debian package"
tests/packaging/check.sh build/dev

echo "== the same tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

echo "== window tests on a real X server"
ctest --preset x11

echo "== end-to-end tests on a real X server"
ctest --preset e2e
