#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the code keeps its one direction of dependence: no window's folder (mixer/, chart/,
# help/, history/, preview/) includes a header of another window's folder, nothing in core/, platform/ or
# widgets/ includes a window's folder or app/, which only puts the program together, and no source of the
# program outside platform/x11/ includes an xcb or Xlib header. Prints every offending line and
# fails if there is one.
#   scripts/check-layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

windows=(mixer chart help history preview)
offences=0

# forbid FOLDER NAME...: every include in FOLDER (and below) of a header under one of the NAMEs.
forbid()
{
    local folder=$1
    shift
    local names
    names=$(IFS='|' && echo "$*")
    if grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($names)/" \
        "$folder"; then
        offences=1
    fi
}

for window in "${windows[@]}"; do
    others=()
    for other in "${windows[@]}"; do
        [ "$other" = "$window" ] || others+=("$other")
    done
    forbid "$window" "${others[@]}"
done
forbid core "${windows[@]}" app
forbid platform "${windows[@]}" app
forbid widgets "${windows[@]}" app

if [ "$offences" -ne 0 ]; then
    echo "check-layers: the lines above reach into a window's folder or app/; a window is wired to another in app/" >&2
    exit 1
fi

# The program's own folders; tests/ and bench/ keep connections of their own to the X server.
program=(app core mixer chart help preview platform widgets resources)
present=()
for folder in "${program[@]}"; do
    [ -d "$folder" ] && present+=("$folder")
done
if grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](xcb|X11)/" \
    "${present[@]}" | grep -v '^platform/x11/'; then
    echo "check-layers: the lines above speak to the X server outside platform/x11/, which holds every raw call" >&2
    exit 1
fi
echo "check-layers: no window's folder includes another's, core/, platform/ and widgets/ include none and no app/," \
    "X headers only in platform/x11/"
