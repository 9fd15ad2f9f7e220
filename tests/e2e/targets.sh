# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034 # the targets are for the scripts that source this file
# Where the end-to-end scenarios and the benchmarks point at the mixer: points in its client area,
# in pixels, worked out from the window's layout in twips (15 to a pixel) as the window places its
# controls. Each is the middle of its control unless its comment says otherwise. Sourced by
# tests/e2e/lib.sh, bench/run.sh and bench/pick_latency.sh.

# Positions are left, top, width, height in twips; a sunken box has a 2-pixel border, and what
# lies in it is placed from the inside of that border.
_px()
{
    echo $(($1 / 15))
}
_strip_top=$(_px 1260)
_border=2

# The tool bar: chart, preview, colour dialog and help buttons, 21 pixels square.
CHART_BUTTON_X=$(($(_px 60) + $(_px 315) / 2))
CHART_BUTTON_Y=$(($(_px 30) + $(_px 315) / 2))
PREVIEW_BUTTON_X=$(($(_px 420) + $(_px 315) / 2))
PREVIEW_BUTTON_Y=$CHART_BUTTON_Y
DIALOG_BUTTON_X=$(($(_px 780) + $(_px 315) / 2))
DIALOG_BUTTON_Y=$CHART_BUTTON_Y
HELP_BUTTON_X=$(($(_px 3630) + $(_px 315) / 2))
HELP_BUTTON_Y=$CHART_BUTTON_Y

# The TOP box: its square, left of its caption.
TOP_BOX_X=$(($(_px 1170) + 8))
TOP_BOX_Y=$(($(_px 90) + $(_px 195) / 2))

# The notation list, closed.
NOTATION_LIST_X=$(($(_px 1860) + $(_px 1725) / 2))
NOTATION_LIST_Y=$(($(_px 45) + $(_px 300) / 2))

# The channel bars: a press at BAR_LEFT + V on bar c, at height BAR_Y[c] (the middle of its value
# label), sets channel c to V. BAR_PLAIN_Y[c] is the bar's lower part, below the value's text.
BAR_LEFT=$(($(_px 30) + _border))
BAR_Y=()
BAR_PLAIN_Y=()
for _c in 0 1 2; do
    BAR_Y+=($(($(_px $((360 + 300 * _c))) + _border + $(_px 255) / 2)))
    BAR_PLAIN_Y+=($(($(_px $((360 + 300 * _c))) + _border + 12)))
done

# The step arrows, 20 x 13 pixels: up at 2010, 240 of the strip, down at 1980, 60.
STEP_UP_X=$(($(_px 2010) + $(_px 300) / 2))
STEP_UP_Y=$((_strip_top + $(_px 240) + $(_px 195) / 2))
STEP_DOWN_X=$(($(_px 1980) + $(_px 300) / 2))
STEP_DOWN_Y=$((_strip_top + $(_px 60) + $(_px 195) / 2))

# The custom cells, 20 x 17 pixels, 16 apart, eight to a row, in two rows 16 apart; each lies over
# the edge of its right-hand and lower neighbours, so a cell is pointed at 10 across and 8 down
# from its corner, clear of the cells over it.
CELL_X=()
CELL_Y=()
for _i in $(seq 0 15); do
    CELL_X+=($(($(_px 240) * (_i % 8) + 10)))
    CELL_Y+=($((_strip_top + (_i < 8 ? 0 : $(_px 240)) + 8)))
done

# "peek", 47 x 17 pixels at 2340, 240 of the strip: a drag from here picks. Pointed at 4 pixels
# inside its corner, where the hue strip that covers the strip during a pick lies too.
PEEK_X=$(($(_px 2340) + 4))
PEEK_Y=$((_strip_top + $(_px 240) + 4))

# The code label, 56 x 15 pixels at 2340, 0 of the strip: a double-click edits it in place.
CODE_LABEL_X=$(($(_px 2340) + $(_px 840) / 2))
CODE_LABEL_Y=$((_strip_top + $(_px 225) / 2))

# The swatch, 61 x 34 pixels at 3060, 0 of the strip, sunken. The "copy" label lies on its middle
# from 210, 120 of its inside, so the swatch is pointed at left of the label, halfway down, and
# the label at a point of its text.
SWATCH_X=$(($(_px 3060) + _border + 6))
SWATCH_Y=$((_strip_top + $(_px 510) / 2))
COPY_LABEL_X=$(($(_px 3060) + _border + $(_px 210) + 8))
COPY_LABEL_Y=$((_strip_top + _border + $(_px 120) + 5))

# The hue strip shown while a pick lasts, 202 x 34 pixels at 15, 0 of the strip.
HUE_STRIP_X=$(($(_px 15) + $(_px 3030) / 2))
HUE_STRIP_Y=$((_strip_top + $(_px 510) / 2))

unset _c _i _strip_top _border
unset -f _px
