# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What a user sees and does on the Wayland desk: the windows the compositor shows, the pointer
# and keys, the pixels on the screen and the clipboard. Sourced by wayland.sh.

# ---------------------------------------------------------------------------------------------
# What the compositor shows, from its own tree of windows

# wl_windows [TITLE_REGEX]: one line a window (whose title matches): "ID FOCUSED FLOATING X Y W H
# PID TITLE", where X Y W H is the window's content on the layout, FOCUSED is "true" or "false"
# and FLOATING is "floating" or "tiled".
wl_windows()
{
    local tree
    tree=$(timeout 5 swaymsg -r -t get_tree 2>&1) || {
        echo "(sway gave no tree: $tree)" >&2
        return 1
    }
    jq -r --arg title "${1:-}" '
        def views: (.nodes[]?, .floating_nodes[]?) | (select(.pid != null), views);
        [views] | unique_by(.id)[] | select(.name // "" | test($title))
        | [.id, .focused, (if .type == "floating_con" then "floating" else "tiled" end),
           .rect.x + .window_rect.x, .rect.y + .window_rect.y, .window_rect.width, .window_rect.height,
           .pid, .name] | map(tostring) | join(" ")' <<<"$tree"
}

# wl_window TITLE_REGEX: the line of wl_windows for the one window whose title matches; status 1
# where there is none, 3 (with the lines) where there are more.
wl_window()
{
    local lines
    lines=$(wl_windows "$1") || return 1
    [ -n "$lines" ] || return 1
    echo "$lines"
    [ "$(count_lines "$lines")" -eq 1 ] || return 3
}

# wl_wait_window TITLE_REGEX [TIMEOUT_MS]: waits until the window is shown, and has kept its
# place and size for 300 ms; prints its line of wl_windows.
wl_wait_window()
{
    local title=$1 timeout_ms=${2:-10000} last='' now='' since=''
    _wl_shown_still()
    {
        local status=0
        now=$(wl_window "$title") || status=$?
        ((status != 3)) || e2e_fail "expected one window titled '$title', found: $now"
        ((status == 0)) || return 1
        if [ "$now" != "$last" ]; then
            last=$now
            since=$(now_ms)
            return 1
        fi
        (($(now_ms) - since >= 300))
    }
    local deadline=$(($(now_ms) + timeout_ms))
    until _wl_shown_still; do
        (($(now_ms) < deadline)) ||
            e2e_fail "timed out after $timeout_ms ms waiting for a window titled '$title' on the compositor, keeping still; its windows:"$'\n'"$(wl_windows)"
        sleep 0.01
    done
    echo "$now"
}

# wl_launch_token: a token for XDG_ACTIVATION_TOKEN, as a launcher gets one from the compositor
# for the program it starts.
wl_launch_token()
{
    timeout 5 "$E2E_WLTOKEN" || e2e_fail "the compositor gave no activation token"
}

wl_focused()
{
    local line
    line=$(wl_window "$1") || return 1
    [ "$(cut -d' ' -f2 <<<"$line")" = true ]
}

# ---------------------------------------------------------------------------------------------
# Input and output as a user's

# The seat's mouse, plugged in for the whole scenario: our pointer client, which takes its steps
# from a pipe. A seat whose last pointer goes away tells every client so, as if the user had
# unplugged it: a message under "peek" went with the pointer that had clicked there. (The typing
# tool's keyboard comes and goes with each call: slurp crashed on a keyboard kept plugged in
# that had typed nothing since another one went.)
wl_start_input()
{
    local fifo=$E2E_TMP/pointer.steps log=$E2E_TMP/logs/pointer.log
    mkfifo "$fifo"
    "$E2E_WLPOINTER" "$WL_LAYOUT_W" "$WL_LAYOUT_H" <"$fifo" >"$log" 2>&1 &
    WL_POINTER_PID=$!
    E2E_PIDS+=("$WL_POINTER_PID")
    exec {WL_POINTER_FD}>"$fifo"
    _pointer_ready()
    {
        running "$WL_POINTER_PID" || e2e_fail "the pointer client ended at start: $(tail -n 3 "$log")"
        grep -q '^ready' "$log"
    }
    wait_until 5000 "the pointer client to be ready" _pointer_ready
}

# wl_pointer STEP...: the pointer of our own (tests/e2e/e2e_wlpointer.cpp) takes the steps.
wl_pointer()
{
    local log=$E2E_TMP/logs/pointer.log before
    running "$WL_POINTER_PID" || e2e_fail "the pointer client has ended: $(tail -n 3 "$log")"
    before=$(grep -c '^done' "$log" || true)
    echo "$*" >&"$WL_POINTER_FD"
    _pointer_done()
    {
        running "$WL_POINTER_PID" || e2e_fail "the pointer client ended at '$*': $(tail -n 3 "$log")"
        (($(grep -c '^done' "$log" || true) > before))
    }
    wait_until 15000 "the pointer to take: $*" _pointer_done
}

# wl_click_in LINE X Y: a left click at the content pixel X, Y of the window of LINE (wl_windows).
wl_click_in()
{
    local x y
    read -r _ _ _ x y _ <<<"$1"
    wl_pointer move $((x + $2)) $((y + $3)) click left
}

# wl_keys ARGUMENT...: keys to the focused window, through the compositor's virtual keyboard.
# A key sent at once after the typing tool has handed over its keymap may be lost, so the keys
# wait a little first.
wl_keys()
{
    timeout 10 wtype -s 100 "$@"
}

# wl_pixel X Y: "R G B" of the output's pixel at X, Y.
wl_pixel()
{
    # A 1 x 1 picture in binary PPM: its last three bytes are the pixel.
    timeout 5 grim -g "$1,$2 1x1" -t ppm - | tail -c 3 | od -An -tu1 | awk '{ print $1, $2, $3 }'
}

# wl_picture_colour X Y: "#RRGGBB" of the test picture's pixel X, Y (tests/e2e/e2e_wlpicture.cpp).
wl_picture_colour()
{
    printf '#%02X%02X%02X' $(($1 % 256)) $(($2 % 256)) $((16 * ($1 / 256 % 16) + $2 / 256 % 16))
}

# wl_show_picture: the test picture in a window of its own, beside what is shown; prints its line
# of wl_windows.
wl_show_picture()
{
    start_helper picture env QT_QPA_PLATFORM=wayland "$E2E_WLPICTURE" "e2e picture"
    wl_wait_window '^e2e picture$'
}

# wl_clipboard_text: the clipboard's text, as another Wayland program reads it.
wl_clipboard_text()
{
    timeout 3 wl-paste --no-newline 2>/dev/null
}

# wl_assert_clipboard WHAT EXPECTED: the clipboard reads EXPECTED within 2 s.
wl_assert_clipboard()
{
    local what=$1 expected=$2 found=''
    local deadline=$(($(now_ms) + 2000))
    until found=$(wl_clipboard_text) && [ "$found" = "$expected" ]; do
        (($(now_ms) < deadline)) || e2e_fail "$what (clipboard): expected '$expected', found '${found:-(nothing)}'"
        sleep 0.02
    done
}

# wl_pick_waits PID PICTURE_X PICTURE_Y: the pick of the copy PID waits for the click: its still
# of the screen covers the layout, or the desktop's own picker veils the test picture shown at
# PICTURE_X, PICTURE_Y (wl_show_picture).
wl_pick_waits()
{
    local pid=$1
    wl_windows | awk -v pid="$pid" -v w="$WL_LAYOUT_W" -v h="$WL_LAYOUT_H" \
        '$8 == pid && $4 == 0 && $5 == 0 && $6 == w && $7 == h { found = 1 } END { exit !found }' && return 0
    [ "$(wl_pixel $(($2 + 4)) $(($3 + 4)))" != "4 4 0" ]
}

# wl_put_clipboard TEXT: another Wayland program (wl-copy) holds TEXT on the clipboard, until the
# next copy takes it.
wl_put_clipboard()
{
    local text=$1
    timeout 60 wl-copy --foreground -- "$text" &
    E2E_PIDS+=("$!")
    _wl_holds_text()
    {
        [ "$(wl_clipboard_text || true)" = "$text" ]
    }
    wait_until 3000 "wl-copy to hold '$text' on the clipboard" _wl_holds_text
}

# wl_assert_pixel WHAT X Y "R G B": the output's pixel X, Y shows that colour within 2 s.
wl_assert_pixel()
{
    local what=$1 x=$2 y=$3 expected=$4 found=''
    local deadline=$(($(now_ms) + 2000))
    until found=$(wl_pixel "$x" "$y") && [ "$found" = "$expected" ]; do
        (($(now_ms) < deadline)) || e2e_fail "$what (pixel $x,$y as R G B): expected '$expected', found '$found'"
        sleep 0.02
    done
}
