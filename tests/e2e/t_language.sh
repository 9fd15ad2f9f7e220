#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program speaks the desktop's language: English texts on an English desktop, and on one in a
# language it has no translation for; the Japanese texts on a Japanese desktop and in the C or
# POSIX locale, whatever LANGUAGE says there, as gettext passes over LANGUAGE in those. Read from the chart's title, as the window manager has it. No locale needs to be
# generated: the program goes by the variables' names.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

chart_title()
{
    local chart
    chart=$(timeout 5 xdotool search --onlyvisible --name '^HTML Color' 2>/dev/null | head -n 1)
    [ -n "$chart" ] && xdotool getwindowname "$chart"
}

# title_with LOCALE LANGUAGE: sets `title` to the chart's title in a copy started with
# LC_ALL=LOCALE and LANGUAGE=LANGUAGE (empty for none).
title_with()
{
    # bash's own warning that the locale is not generated is of no interest here.
    LC_ALL=$1 LANGUAGE=$2 start_tintavo 2>/dev/null
    local mixer
    mixer=$(wait_window)
    wait_settled "$mixer" >/dev/null
    click "$mixer" "$CHART_BUTTON_X" "$CHART_BUTTON_Y"
    _chart_titled()
    {
        title=$(chart_title)
        [ -n "$title" ]
    }
    title=''
    wait_until 3000 "the chart window" _chart_titled
    stop_copies
}

english='HTML Color (click to use a colour, drag its text to copy it)'
japanese='HTML Color （クリックで色を設定、テキストをドラッグしてコピーも可）'

e2e_case "an English desktop gets the English texts"
title_with en_US.UTF-8 ''
assert_eq "chart title, en_US" "$english" "$title"

e2e_case "a language without a translation falls back to English"
title_with de_DE.UTF-8 ''
assert_eq "chart title, de_DE" "$english" "$title"

e2e_case "a Japanese desktop gets the Japanese texts, also as a later choice"
title_with ja_JP.UTF-8 ''
assert_eq "chart title, ja_JP" "$japanese" "$title"
title_with fr_FR.UTF-8 fr:ja
assert_eq "chart title, LANGUAGE=fr:ja" "$japanese" "$title"

e2e_case "the C and POSIX locales get the Japanese texts, also with LANGUAGE=en"
while read -r locale language; do
    title_with "$locale" "$language"
    assert_eq "chart title, LC_ALL=$locale LANGUAGE=$language" "$japanese" "$title"
done <<'ROWS'
C
C en
POSIX en
C.UTF-8 en
ROWS
title_with en_US.UTF-8 en
assert_eq "chart title, LC_ALL=en_US.UTF-8 LANGUAGE=en" "$english" "$title"

