#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The notation the user writes, on the real desk: a stored template is copied filled with the
# colour; the list's context menu opens its dialog, where a template typed and Enter are stored
# and copied; F2 in the open list opens it again, and Esc leaves the template and the file as they
# were. The pick for scripts prints in the stored template with --format=custom.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin

window_gone()
{
    [ -z "$(timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)" ]
}

# R 58, G 110, B 165 packed red-first.
write_settings <<'INI'
[Exec]
Ctype=8
[Color]
c=10841658
[Notation]
Template="0xFF{RR}{GG}{BB}"
INI

e2e_case "a stored template is copied filled with the colour"
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
put_clipboard "text of another program"
assert_copy "$wid" "the stored template" "0xFF3A6EA5"

e2e_case "the list's context menu opens the dialog; a template typed and Enter are stored and copied"
click "$wid" "$NOTATION_LIST_X" "$NOTATION_LIST_Y" 3
# The viewable windows of the program other than the mixer: a popup menu or list.
menu_open()
{
    timeout 5 xdotool search --onlyvisible --class '^Tintavo$' 2>/dev/null | grep -qv "^$wid\$"
}
wait_until 3000 "the list's context menu" menu_open
timeout 5 xdotool key Down Return
dialog=$(wait_named_window '^自作の形式$')
activate "$dialog"
# The template is all selected: typing replaces it.
timeout 5 xdotool type --delay 20 'hsl({h} {s}% {l}%) /* {{ }} */'
timeout 5 xdotool key Return
wait_until 3000 "the dialog to close on Enter" window_gone '^自作の形式$'
wait_setting Notation Template '"hsl({h} {s}% {l}%) /* {{ }} */"'
assert_setting Exec Ctype 8
put_clipboard "text of another program"
assert_copy "$wid" "the typed template" "hsl(210.8 48% 43.7%) /* { } */"

e2e_case "F2 on the list opens the dialog again; Esc keeps the template and the file"
before=$(settings_checksum)
activate "$wid"
# Alt+F puts the focus on the list and opens it; F2 in the open list edits.
timeout 5 xdotool key alt+f
wait_until 3000 "the notation list to open" menu_open
# Keys within a moment of the list's opening (Alt+F then Esc alike) leave the mixer taking no
# click afterwards, dialog or none: the list is given that moment.
sleep 0.5
timeout 5 xdotool key F2
dialog=$(wait_named_window '^自作の形式$')
activate "$dialog"
timeout 5 xdotool type --delay 20 'no'
timeout 5 xdotool key Escape
wait_until 3000 "the dialog to close on Esc" window_gone '^自作の形式$'
[ "$(settings_checksum)" = "$before" ] || e2e_fail "Esc changed the settings file$(settings_dump)"
put_clipboard "text of another program"
assert_copy "$wid" "after Esc" "hsl(210.8 48% 43.7%) /* { } */"
running "$E2E_LAST_PID" || e2e_fail "the program ended"

e2e_case "--pick --print --format=custom prints the pixel clicked in the stored template, storing nothing"
show_colour 640 500 40 40 3A6EA5
before=$(settings_checksum)
pointer_taken()
{
    [ "$("$E2E_PROBE" pointer)" = taken ]
}
pointer_to 660 520
"$TINTAVO_BIN" --pick --print --format=custom >"$E2E_TMP/out.txt" 2>"$E2E_TMP/err.txt" &
pick=$!
E2E_COPY_PIDS+=("$pick")
wait_until 3000 "the pick to take the pointer" pointer_taken
timeout 5 xdotool click 1
wait_exit "$pick" 3000
assert_eq "status of the pick" 0 "$E2E_STATUS"
assert_eq "what the pick printed" "hsl(210.8 48% 43.7%) /* { } */" "$(cat "$E2E_TMP/out.txt")"
assert_eq "what the pick said on standard error" "" "$(cat "$E2E_TMP/err.txt")"
[ "$(settings_checksum)" = "$before" ] || e2e_fail "the pick for scripts changed the settings file$(settings_dump)"
