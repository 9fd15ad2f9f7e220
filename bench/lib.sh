# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2154,SC2153
# What the benchmark scripts share: building with the bench preset, and a private desktop whose
# processes and files go when the script ends, however it ends. The caller sets `repo`, `build`,
# `out`, `screen_w`, `screen_h` and defines `say`; it has sourced scripts/lib/desktop.sh.

# bench_build LOG_PREFIX TARGET... : configures and builds the targets, or prints why not and exits.
bench_build()
{
    local prefix=$1
    shift
    say "building in $build"
    mkdir -p "$out"
    if ! cmake --preset bench >"$out/${prefix}configure.log" 2>&1; then
        tail -n 30 "$out/${prefix}configure.log" >&2
        exit 1
    fi
    if ! cmake --build --preset bench --parallel 6 --target "$@" >"$out/${prefix}build.log" 2>&1; then
        grep -E 'error|FAILED' "$out/${prefix}build.log" | head -n 20 >&2 || tail -n 30 "$out/${prefix}build.log" >&2
        exit 1
    fi
}

# Ends what the script started; on a failure shows the end of each log first.
bench_cleanup()
{
    local status=$? pid log
    set +e
    for pid in "${kept_pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null
    done
    desktop_stop_all
    if [ "$status" -ne 0 ]; then
        for log in "$tmp"/*.log; do
            [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 10 "$log" >&2; }
        done
    fi
    rm -rf "$tmp"
    exit "$status"
}

# bench_desktop NAME : a temporary folder in `tmp`, nothing of the caller's session, an X server of
# our own. Processes the script keeps running go into `kept_pids`.
bench_desktop()
{
    tmp=$(mktemp -d "/tmp/tintavo-$1.XXXXXX")
    kept_pids=()
    trap bench_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    desktop_isolate "$tmp"
    desktop_start_x "$tmp/xvfb.log" "${screen_w}x${screen_h}x24"
}

# ---------------------------------------------------------------------------------------------
# The pick as its user sees it: bench_pickprobe times a picker from the pointer's move to its
# swatch's pixels. The caller has built tintavo, bench_launch, bench_pickprobe and
# bench_minimalpicker, started the desktop (bench_desktop, desktop_start_wm), defined
# `fresh_home`, and sets `flips` before pick_measure; it has sourced tests/e2e/targets.sh.
# PICK_POLL_US (500) is how often the probe reads the swatch, in microseconds: a swatch that lands
# between two readings is seen at the next, so the figures carry up to one poll of rounding.

# pick_setup: the pickers' programs, titles and the place the pointer stands at during the picks.
# Sets `peer_note` where KColorChooser is not installed. Raw flips go to `samples`, one line a
# picker and run to `results`.
pick_setup()
{
    mixer_bin=$repo/$build/tintavo
    reference_bin=$repo/$build/bench/bench_minimalpicker
    launch=$repo/$build/bench/bench_launch
    probe=$repo/$build/bench/bench_pickprobe
    xvfb_pid=$DESKTOP_X_PID
    title_mixer=Tintavo
    title_reference='minimal picker'
    title_peer='Select Color — KColorChooser'
    # Bare desktop, away from where the window manager places the pickers' windows and from where
    # Tintavo's loupe can come.
    start_x=160
    start_y=960
    peer_bin=$(command -v kcolorchooser || true)
    peer_note=
    [ -n "$peer_bin" ] || peer_note="kcolorchooser is not installed"
    samples=$out/pick_samples.jsonl
    results=$tmp/pick_results.tsv
    poll_us=${PICK_POLL_US:-500}
    # The places in Tintavo's client area: "peek" and the swatch, left of its "copy" label.
    peek_x=$PEEK_X peek_y=$PEEK_Y
    mixer_swatch_x=$SWATCH_X mixer_swatch_y=$SWATCH_Y
    # The minimal picker's swatch: 120 x 60 at 8, 8.
    reference_swatch_x=$((8 + 60))
    reference_swatch_y=$((8 + 30))
    # The toolkit's factor the pickers run at (pick_screen); the places above are in its units.
    pick_scale=1
}

# pick_screen GEOMETRY SCALE: the picks from here on on a new X server of GEOMETRY (WxHxDEPTH) with
# its own window manager, the pickers started at QT_SCALE_FACTOR=SCALE. The desktop before goes.
pick_screen()
{
    desktop_stop_all
    desktop_start_x "$tmp/xvfb.$1.log" "$1"
    desktop_start_wm "$tmp/openbox.$1.log" "$tmp/wm.$1"
    xvfb_pid=$DESKTOP_X_PID
    samples=$out/pick_samples.$1.jsonl
    pick_scale=$2
    if [ "$2" = 1 ]; then
        unset QT_SCALE_FACTOR
    else
        export QT_SCALE_FACTOR=$2
    fi
    pick_park_pointer
}

pick_park_pointer()
{
    xdotool mousemove --sync "$start_x" "$start_y" 2>/dev/null || xdotool mousemove "$start_x" "$start_y"
}

# client_geometry WID -> "X Y W H" of the client area on the root.
client_geometry()
{
    xwininfo -id "$1" | awk -F': *' '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }'
}

# wait_settled WID: until the window has kept its place for 300 ms (a program may move itself
# once more when it learns its frame's size).
wait_settled()
{
    local wid=$1 last='' now since
    since=$(now_ms)
    local deadline=$((since + 5000))
    while (($(now_ms) < deadline)); do
        now=$(client_geometry "$wid")
        if [ "$now" != "$last" ]; then
            last=$now
            since=$(now_ms)
        elif (($(now_ms) - since >= 300)); then
            return 0
        fi
        sleep 0.05
    done
    say "window $wid did not settle"
    exit 1
}

# start_picker TITLE COMMAND...: sets picker_pid and picker_wid once its window is viewable.
start_picker()
{
    local title=$1
    shift
    fresh_home
    local line_file=$tmp/launched.$DESKTOP_HOMES
    : >"$line_file"
    "$launch" --keep --log "$tmp/picker$DESKTOP_HOMES.log" "$title" 30000 "$@" >"$line_file" 2>>"$tmp/launch.log" &
    launcher_pid=$!
    has_line()
    {
        [ -s "$line_file" ] || ! kill -0 "$launcher_pid" 2>/dev/null
    }
    wait_until 35000 "$title to map" has_line
    read -r _ picker_pid picker_wid <"$line_file" || true
    if [ -z "${picker_pid:-}" ]; then
        say "$title did not start"
        exit 1
    fi
    kept_pids+=("$picker_pid")
    wait_settled "$picker_wid"
}

stop_picker()
{
    kill -TERM "$picker_pid" 2>/dev/null || true
    wait "$launcher_pid" 2>/dev/null || true
    kept_pids=()
    pick_park_pointer
    sleep 0.2
}

# CPU run by all threads of a process, in nanoseconds.
pick_cpu_ns()
{
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'
}

# begin_pick WHICH: starts the picker's pick with the pointer ending at the start place; sets
# swatch_x, swatch_y (root coordinates).
begin_pick()
{
    local cx cy cw ch
    read -r cx cy cw ch < <(client_geometry "$picker_wid")
    # The client area's places in device pixels.
    local s=$pick_scale
    case $1 in
    tintavo)
        xdotool mousemove --sync $((cx + peek_x * s)) $((cy + peek_y * s)) mousedown 1
        sleep 0.2
        xdotool mousemove --sync "$start_x" "$start_y"
        swatch_x=$((cx + mixer_swatch_x * s)) swatch_y=$((cy + mixer_swatch_y * s))
        ;;
    reference)
        xdotool mousemove --sync $((cx + reference_swatch_x * s)) $((cy + reference_swatch_y * s)) mousedown 1
        sleep 0.2
        xdotool mousemove --sync "$start_x" "$start_y"
        swatch_x=$((cx + reference_swatch_x * s)) swatch_y=$((cy + reference_swatch_y * s))
        ;;
    kcolorchooser)
        # "&Pick Screen Color": its shortcut starts the pick; moves without a button follow.
        xdotool windowactivate --sync "$picker_wid" 2>/dev/null || true
        sleep 0.2
        xdotool key alt+p
        sleep 0.3
        xdotool mousemove --sync "$start_x" "$start_y"
        # Its swatch is found by its pixels: the largest square in its window that follows.
        local found side
        if ! found=$("$probe" locate --area "$cx,$cy,$cw,$ch" --start "$start_x,$start_y" 2>>"$tmp/probe.log"); then
            return 1
        fi
        read -r swatch_x swatch_y side <<<"$found"
        ((side >= 20)) || return 1
        ;;
    esac
    sleep 0.2
}

end_pick()
{
    case $1 in
    tintavo | reference) xdotool mouseup 1 ;;
    kcolorchooser) xdotool key Escape ;;
    esac
    sleep 0.2
}

picker_name()
{
    case $1 in
    tintavo) echo 'Tintavo, "peek" held' ;;
    reference) echo "minimal picker (1x1 GetImage, swatch repaint)" ;;
    kcolorchooser) echo "KColorChooser (Qt 5 screen-colour pick)" ;;
    esac
}

start_which()
{
    case $1 in
    tintavo) start_picker "$title_mixer" "$mixer_bin" ;;
    reference) start_picker "$title_reference" "$reference_bin" "$title_reference" ;;
    kcolorchooser) start_picker "$title_peer" "$peer_bin" ;;
    esac
}

# measure_once WHICH RUN: one picker, one run of flips; appends a line to the results.
measure_once()
{
    local which=$1 run=$2
    start_which "$which"
    if ! begin_pick "$which"; then
        end_pick "$which"
        stop_picker
        return 1
    fi
    local picker_cpu0 server_cpu0 line
    picker_cpu0=$(pick_cpu_ns "$picker_pid")
    server_cpu0=$(pick_cpu_ns "$xvfb_pid")
    if ! line=$("$probe" measure --swatch "$swatch_x,$swatch_y" --start "$start_x,$start_y" --flips "$flips" \
        --poll-us "$poll_us" --label "$which" --run "$run" --samples "$tmp/samples.jsonl" 2>>"$tmp/probe.log"); then
        end_pick "$which"
        stop_picker
        return 1
    fi
    local picker_us server_us
    picker_us=$((($(pick_cpu_ns "$picker_pid") - picker_cpu0) / 1000 / flips))
    server_us=$((($(pick_cpu_ns "$xvfb_pid") - server_cpu0) / 1000 / flips))
    end_pick "$which"
    stop_picker
    cat "$tmp/samples.jsonl" >>"$samples"
    local n failures p50 p90 max
    read -r n failures p50 p90 max <<<"$line"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$which" "$run" "$n" "$failures" "$p50" "$p90" "$max" \
        "$picker_us" "$server_us" "$swatch_x" "$swatch_y" >>"$results"
    say "  $which, run $run: p50 $p50 us, p90 $p90 us, max $max us, $failures failed"
}

# pick_measure RUNS: RUNS runs of `flips` flips, interleaved: each run measures every picker once,
# in an order that turns. Sets `pickers` to those measured; a peer that could not be followed is
# left out with a word in `peer_note`.
pick_measure()
{
    local runs=$1 run k which pick_order
    : >"$samples"
    : >"$results"
    pickers=(tintavo reference)
    [ -n "$peer_bin" ] && pickers+=(kcolorchooser)
    pick_park_pointer
    say "$runs runs of $flips flips for: ${pickers[*]}"
    for ((run = 1; run <= runs; run++)); do
        pick_order=()
        for ((k = 0; k < ${#pickers[@]}; k++)); do
            pick_order+=("${pickers[(k + run - 1) % ${#pickers[@]}]}")
        done
        for which in "${pick_order[@]}"; do
            if ! measure_once "$which" "$run"; then
                if [ "$which" = kcolorchooser ]; then
                    peer_note="KColorChooser's pick could not be started or followed"
                    say "$peer_note; it is left out"
                    tail -n 5 "$tmp/probe.log" >&2
                    pickers=(tintavo reference)
                    sed -i '/^kcolorchooser\t/d' "$results"
                    sed -i '/"picker":"kcolorchooser"/d' "$samples"
                    continue
                fi
                say "the $which picker could not be measured"
                tail -n 5 "$tmp/probe.log" >&2
                exit 1
            fi
        done
    done
}

# pick_pooled WHICH -> "N FAILURES P50 P90 MAX" over all runs, from the raw flips, with the same
# interpolation as the probe's.
pick_pooled()
{
    local failed
    failed=$(grep -c "\"picker\":\"$1\",\"run\":[0-9]*,\"flip\":[0-9]*,\"ok\":false" "$samples" || true)
    grep "\"picker\":\"$1\",\"run\":[0-9]*,\"flip\":[0-9]*,\"ok\":true" "$samples" \
        | sed 's/.*"us":\([0-9.]*\).*/\1/' | sort -g \
        | awk -v failed="$failed" '{ v[NR] = $1 }
            function q(p,  i, b) { i = (NR - 1) * p; b = int(i); return v[b + 1] + (i - b) * (v[(b + 2 > NR) ? NR : b + 2] - v[b + 1]) }
            END { if (NR == 0) { print failed, failed, 0, 0, 0; exit } print NR + failed, failed, q(0.5), q(0.9), v[NR] }'
}
