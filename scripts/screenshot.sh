#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Tintavo if needed and takes the README's pictures of its windows, frames included, on a
# private X server with a window manager:
#   scripts/screenshot.sh [OUT_DIR]     (default docs/; writes mixer.png, preview.png, chart.png,
#                                        help.png and loupe.png there in Japanese, and
#                                        mixer-en.png, chart-en.png and the bars in HSV, HSL
#                                        and OKLCH, mixer-hsv.png, mixer-hsl.png and
#                                        mixer-oklch.png, in English)
# The window shows a fixed colour and a few custom cells, so the picture changes only when the
# window's looks do.
set -euo pipefail
cd "$(dirname "$0")/.."

# Japanese unless a copy is started in another language, whatever the caller's desktop speaks.
export LC_ALL=C.UTF-8
unset LANGUAGE LC_MESSAGES LANG

out_dir=${1:-docs}
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
out=$out_dir/mixer.png

if [ ! -f build/dev/build.ninja ]; then
    cmake --preset dev >/dev/null
fi
cmake --build build/dev --target tintavo e2e_xprobe >/dev/null

export TINTAVO_BIN=$PWD/build/dev/tintavo
export E2E_PROBE=$PWD/build/dev/tests/e2e/e2e_xprobe
source tests/e2e/lib.sh
e2e_begin

# write_colour_settings NOTATION [MODEL]: 3A6EA5 as the colour, shown in that notation on bars of
# that model (RGB unless told); red, orange, yellow, green and blue in the first five cells.
write_colour_settings()
{
    write_settings <<INI
[Exec]
Ctype=$1
Model=${2:-0}
[Color]
c=10841658
00=255
01=42495
02=65535
03=32768
04=16711680
INI
}

# wait_painted: sets `wid` to the mixer of the copy just started once it has settled and its
# swatch shows the colour, so that no picture is of a half-painted window.
wait_painted()
{
    wid=$(wait_window)
    wait_settled "$wid" >/dev/null
    read -r sx sy <<<"$(client_point "$wid" "$SWATCH_X" "$SWATCH_Y")"
    _painted()
    {
        [ "$("$E2E_PROBE" pixel "$sx" "$sy")" = "58 110 165" ]
    }
    wait_until 5000 "the swatch to show 58 110 165" _painted
}

write_colour_settings 0
start_tintavo
wait_painted

"$E2E_PROBE" shot "$wid" "$out"
echo "wrote $out"

# shoot_window TITLE FILE: waits for the window of that title, lets it settle and takes it.
shoot_window()
{
    local title=$1 file=$2 other=''
    _shown()
    {
        other=$(timeout 5 xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1)
        [ -n "$other" ]
    }
    wait_until 5000 "the window $title" _shown
    wait_settled "$other" >/dev/null
    sleep 0.2
    "$E2E_PROBE" shot "$other" "$out_dir/$file"
    echo "wrote $out_dir/$file"
}

click "$wid" "$PREVIEW_BUTTON_X" "$PREVIEW_BUTTON_Y"
shoot_window 'ドラッグで広がります' preview.png
click "$wid" "$PREVIEW_BUTTON_X" "$PREVIEW_BUTTON_Y"
# The chart opens over the mixer: the mixer steps aside for the picture.
click "$wid" "$CHART_BUTTON_X" "$CHART_BUTTON_Y"
sleep 0.5
timeout 5 xdotool windowmove "$wid" 0 700
shoot_window '^HTML Color' chart.png
timeout 5 xdotool key --clearmodifiers Return
click "$wid" "$HELP_BUTTON_X" "$HELP_BUTTON_Y"
shoot_window '^Tintavo - Help$' help.png
timeout 5 xdotool key --clearmodifiers Escape

# The loupe while picking, over the end of the red bar.
sleep 0.5
read -r px py <<<"$(client_point "$wid" "$PEEK_X" "$PEEK_Y")"
pointer_to "$px" "$py"
timeout 5 xdotool mousedown 1
read -r px py <<<"$(client_point "$wid" $((BAR_LEFT + 58)) "${BAR_Y[0]}")"
pointer_to "$px" "$py"
sleep 0.3
loupe=$(xwininfo -root -tree | awk '/ 122x138\+/ && !found { print $1; found = 1 }')
[ -n "$loupe" ] || e2e_fail "no loupe while picking"
"$E2E_PROBE" shot "$loupe" "$out_dir/loupe.png"
echo "wrote $out_dir/loupe.png"
timeout 5 xdotool mouseup 1

# In English, as on an English desktop; the decimal notation shows a translated list item.
stop_copies
write_colour_settings 3
# bash's own warning that the locale is not generated is of no interest here.
{ LC_ALL=en_US.UTF-8 start_tintavo; } 2>/dev/null
wait_painted
"$E2E_PROBE" shot "$wid" "$out_dir/mixer-en.png"
echo "wrote $out_dir/mixer-en.png"
click "$wid" "$CHART_BUTTON_X" "$CHART_BUTTON_Y"
sleep 0.5
timeout 5 xdotool windowmove "$wid" 0 700
shoot_window '^HTML Color' chart-en.png
timeout 5 xdotool key --clearmodifiers Return

# The bars in each of the other models, in English, each with its notation where it has one.
for shot in "hsv 1 0" "hsl 2 6" "oklch 3 7"; do
    read -r name model notation <<<"$shot"
    stop_copies
    write_colour_settings "$notation" "$model"
    { LC_ALL=en_US.UTF-8 start_tintavo; } 2>/dev/null
    wait_painted
    "$E2E_PROBE" shot "$wid" "$out_dir/mixer-$name.png"
    echo "wrote $out_dir/mixer-$name.png"
done
