#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The benchmark. Builds Tintavo and the harness with the bench preset (build/bench), starts an X
# server and window manager of its own and measures Tintavo next to a bare Qt window built here
# with the same flags, in the same run, so that the ratios hold on a noisy machine:
#   bench/run.sh
# Prints one table and writes bench/out/results.json. BENCH_RUNS sets the number of timed
# start-ups of each program (20; at least 15 make a median worth reading); PICK_RUNS (2) and
# PICK_FLIPS (100) the interleaved runs of the pick latency and their flips, PICK_POLL_US (500) how
# often its probe reads the swatch. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
source scripts/lib/desktop.sh
source bench/lib.sh
source tests/e2e/targets.sh

runs=${BENCH_RUNS:-20}
warmups=2
build=build/bench
out=bench/out
title_bare=bare
title_mixer=Tintavo
screen_w=1280
screen_h=1024

scripts/setup.sh test
missing=()
for tool in Xvfb openbox xdotool xwininfo xprop xdpyinfo cmake ninja; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "bench: missing tools: ${missing[*]}" >&2
    exit 1
fi

say()
{
    echo "bench: $*" >&2
}

desktop_fail()
{
    say "$@"
    exit 1
}

# ---------------------------------------------------------------------------------------------
# Build

bench_build "" tintavo bench_bare bench_launch bench_inproc bench_pickprobe bench_minimalpicker
mixer_bin=$repo/$build/tintavo
bare_bin=$repo/$build/bench/bench_bare
launch=$repo/$build/bench/bench_launch
inproc=$repo/$build/bench/bench_inproc

# ---------------------------------------------------------------------------------------------
# A desktop of our own: nothing of the caller's session may leak in.

bench_desktop bench
desktop_start_wm "$tmp/openbox.log" "$tmp/wm"
# The pointer rests in a corner no window is placed in, so that no hover or tooltip comes up.
park_pointer()
{
    xdotool mousemove 0 $((screen_h - 1))
}
park_pointer

# Each start gets new, empty settings and runtime folders: no settings file, no other copy.
fresh_home()
{
    desktop_fresh_home "$tmp"
}

# ---------------------------------------------------------------------------------------------
# Numbers

# stats: numbers on stdin, one a line -> "n median p25 p75 min max".
stats()
{
    sort -g | awk '{ v[NR] = $1 }
        function q(p,  i) { i = 1 + (NR - 1) * p; return v[int(i)] + (i - int(i)) * (v[int(i) + 1] - v[int(i)]) }
        END { if (NR == 0) { print 0, 0, 0, 0, 0, 0; exit } v[NR + 1] = v[NR]; print NR, q(0.5), q(0.25), q(0.75), v[1], v[NR] }'
}

calc()
{
    awk "BEGIN { printf \"%s\", $* }"
}

fmt()
{
    awk -v v="$1" -v d="${2:-1}" 'BEGIN { printf "%.*f", d, v }'
}

# The table and the JSON are written from the same rows.
rows=$tmp/rows.tsv
figures=$tmp/figures.jsonl
: >"$rows"
: >"$figures"

# row ID FIGURE UNIT TINTAVO REFERENCE RATIO TARGET VERDICT TINTAVO_TEXT REFERENCE_TEXT [DETAIL_JSON]
# Numbers may be empty ("" becomes null); VERDICT is ok, miss or info.
row()
{
    local id=$1 figure=$2 unit=$3 value=$4 reference=$5 ratio=$6 target=$7 verdict=$8 text=$9 rtext=${10}
    local detail=${11:-"{}"}
    local shown_ratio=-
    [ -n "$ratio" ] && shown_ratio="$(fmt "$ratio" 2)x"
    local shown_verdict=ok
    [ "$verdict" = miss ] && shown_verdict=MISS
    [ "$verdict" = info ] && shown_verdict=-
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$figure" "$text" "${rtext:--}" "$shown_ratio" "${target:--}" "$shown_verdict" >>"$rows"
    printf '{"id":"%s","figure":"%s","unit":"%s","tintavo":%s,"reference":%s,"ratio":%s,"target":"%s","verdict":"%s","detail":%s}\n' \
        "$id" "$figure" "$unit" "${value:-null}" "${reference:-null}" "${ratio:-null}" "$target" "$verdict" "$detail" \
        >>"$figures"
}

verdict_le()
{
    awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? "ok" : "miss" }'
}

# ---------------------------------------------------------------------------------------------
# Start-up: exec to the window viewable, interleaved so that both programs see the same machine.

# start_once TITLE COMMAND...: sets start_us. Not for $(...): the homes must be counted here.
start_once()
{
    local title=$1
    shift
    fresh_home
    local line
    line=$("$launch" --log "$tmp/start.log" "$title" 15000 "$@") || exit 1
    start_us=${line%% *}
}

say "start-up: $runs timed runs of each program (after $warmups untimed)"
: >"$tmp/start.mixer"
: >"$tmp/start.bare"
: >"$tmp/start.text"
for ((i = 0; i < runs + warmups; i++)); do
    # The order turns each round, so that neither program always follows the other.
    case $((i % 3)) in
    0) order="mixer bare text" ;;
    1) order="bare text mixer" ;;
    2) order="text mixer bare" ;;
    esac
    for which in $order; do
        case $which in
        mixer) start_once "$title_mixer" "$mixer_bin" ;;
        bare) start_once "$title_bare" "$bare_bin" 30000 ;;
        text) start_once "$title_bare" "$bare_bin" 30000 text ;;
        esac
        ((i >= warmups)) && echo "$start_us" >>"$tmp/start.$which"
        sleep 0.05
    done
done
read -r _ mixer_med mixer_p25 mixer_p75 mixer_min mixer_max < <(stats <"$tmp/start.mixer")
read -r _ bare_med bare_p25 bare_p75 bare_min bare_max < <(stats <"$tmp/start.bare")
read -r _ text_med text_p25 text_p75 text_min text_max < <(stats <"$tmp/start.text")
ms()
{
    fmt "$(calc "$1 / 1000")" "${2:-1}"
}
spread()
{
    echo "$(ms "$1") ms (IQR $(ms "$2")-$(ms "$3"))"
}
# startup_json NAME MEDIAN P25 P75 MIN MAX SAMPLES_FILE
startup_json()
{
    printf '"%s":{"median_us":%s,"p25_us":%s,"p75_us":%s,"min_us":%s,"max_us":%s,"samples_us":%s}' \
        "$1" "$2" "$3" "$4" "$5" "$6" "$(samples_json "$7")"
}
samples_json()
{
    paste -sd, "$1" | sed 's/^/[/; s/$/]/'
}
ratio=$(calc "$mixer_med / $bare_med")
row startup "Start-up, exec to mixer mapped (median of $runs)" ms "$(ms "$mixer_med" 3)" "$(ms "$bare_med" 3)" \
    "$ratio" "<= 1.30x" "$(verdict_le "$ratio" 1.3)" \
    "$(spread "$mixer_med" "$mixer_p25" "$mixer_p75" "$mixer_min" "$mixer_max")" \
    "$(spread "$bare_med" "$bare_p25" "$bare_p75" "$bare_min" "$bare_max") bare" \
    "{$(startup_json tintavo "$mixer_med" "$mixer_p25" "$mixer_p75" "$mixer_min" "$mixer_max" "$tmp/start.mixer"),$(startup_json bare "$bare_med" "$bare_p25" "$bare_p75" "$bare_min" "$bare_max" "$tmp/start.bare")}"
ratio=$(calc "$mixer_med / $text_med")
row startup_vs_text "Start-up, next to a bare window with one text label" ms "$(ms "$mixer_med" 3)" \
    "$(ms "$text_med" 3)" "$ratio" "" info "$(ms "$mixer_med") ms" \
    "$(spread "$text_med" "$text_p25" "$text_p75" "$text_min" "$text_max") bare+text" \
    "{$(startup_json bare_text "$text_med" "$text_p25" "$text_p75" "$text_min" "$text_max" "$tmp/start.text")}"

# ---------------------------------------------------------------------------------------------
# Memory and idle: one long run of each program, the pointer parked, nothing happening.

status_kb()
{
    awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"
}
# The anonymous part of the resident memory (heap, stacks, caches of our own), without the pages
# of libraries and font files that other programs share.
anon_kb()
{
    awk '$1 == "Anonymous:" { print $2 }' "/proc/$1/smaps_rollup"
}
# CPU of the whole process: clock ticks (utime + stime), nanoseconds run and context switches.
cpu_ticks()
{
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
cpu_ns()
{
    cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'
}
switches()
{
    cat /proc/"$1"/task/*/status | awk '/^(non)?voluntary_ctxt_switches:/ { s += $2 } END { print s }'
}
visible_windows()
{
    timeout 5 xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}
# click_client WINDOW X Y: a left click at the client pixel X, Y, then the pointer goes back to its corner.
click_client()
{
    local ax ay
    read -r ax ay < <(xwininfo -id "$1" | awk -F': *' '/Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 } END { print x, y }')
    xdotool mousemove --sync $((ax + $2)) $((ay + $3)) click 1
    park_pointer
}

# What resident measures, by NAME_FIGURE: mixer_rss, bare_hwm and so on.
declare -A measured
# resident NAME TITLE OPEN_ALL COMMAND...: measures NAME_rss, NAME_hwm, NAME_anon, NAME_ticks,
# NAME_cpu_us, NAME_switches and, with OPEN_ALL, NAME_all_rss, NAME_all_hwm, NAME_all_anon,
# NAME_all_ticks, NAME_opened.
resident()
{
    local name=$1 title=$2 open_all=$3
    shift 3
    fresh_home
    local line_file=$tmp/keep.$name
    : >"$line_file"
    "$launch" --keep --log "$tmp/$name.log" "$title" 15000 "$@" >"$line_file" &
    local launcher=$!
    has_line()
    {
        [ -s "$line_file" ] || ! kill -0 "$launcher" 2>/dev/null
    }
    wait_until 20000 "$title to map" has_line
    local pid wid
    read -r _ pid wid <"$line_file" || true
    [ -n "${pid:-}" ] || {
        echo "bench: $title did not start" >&2
        exit 1
    }
    kept_pids+=("$pid")
    sleep 2
    measured[${name}_rss]="$(status_kb "$pid" VmRSS)"
    measured[${name}_hwm]="$(status_kb "$pid" VmHWM)"
    measured[${name}_anon]="$(anon_kb "$pid")"
    local t0 n0 s0
    t0=$(cpu_ticks "$pid")
    n0=$(cpu_ns "$pid")
    s0=$(switches "$pid")
    sleep 10
    measured[${name}_ticks]=$(($(cpu_ticks "$pid") - t0))
    measured[${name}_cpu_us]=$((($(cpu_ns "$pid") - n0) / 1000))
    measured[${name}_switches]=$(($(switches "$pid") - s0))
    if [ "$open_all" = yes ]; then
        # Preview first and chart last: the chart opens over the middle of the mixer.
        local opened=() before after
        before=$(visible_windows "$pid")
        click_client "$wid" "$PREVIEW_BUTTON_X" "$PREVIEW_BUTTON_Y"
        sleep 0.5
        after=$(visible_windows "$pid")
        ((after > before)) && opened+=(preview)
        before=$after
        click_client "$wid" "$HELP_BUTTON_X" "$HELP_BUTTON_Y"
        local deadline=$(($(now_ms) + 2000))
        until (($(visible_windows "$pid") > before)) || (($(now_ms) >= deadline)); do
            sleep 0.05
        done
        if (($(visible_windows "$pid") > before)); then
            opened+=(help)
            sleep 0.5
            xdotool key Escape
            sleep 0.5
        fi
        before=$(visible_windows "$pid")
        click_client "$wid" "$CHART_BUTTON_X" "$CHART_BUTTON_Y"
        sleep 1
        after=$(visible_windows "$pid")
        ((after > before)) && opened+=(chart)
        sleep 2
        measured[${name}_all_rss]="$(status_kb "$pid" VmRSS)"
        measured[${name}_all_hwm]="$(status_kb "$pid" VmHWM)"
        measured[${name}_all_anon]="$(anon_kb "$pid")"
        local t1
        t1=$(cpu_ticks "$pid")
        sleep 5
        measured[${name}_all_ticks]=$(($(cpu_ticks "$pid") - t1))
        measured[${name}_opened]="${opened[*]:-none}"
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$launcher" || true
    kept_pids=()
    sleep 0.2
}

say "memory and idle: Tintavo (about 25 s)"
resident mixer "$title_mixer" yes "$mixer_bin"
say "memory and idle: bare window (about 12 s)"
resident bare "$title_bare" no "$bare_bin" 600000
say "memory and idle: bare window with a text label (about 12 s)"
resident text "$title_bare" no "$bare_bin" 600000 text

mb()
{
    fmt "$(calc "$1 / 1024")" 1
}
ratio=$(calc "${measured[mixer_hwm]} / ${measured[bare_hwm]}")
row memory_peak "Peak resident memory (VmHWM), mixer open" MB "$(mb "${measured[mixer_hwm]}")" "$(mb "${measured[bare_hwm]}")" "$ratio" \
    "<= 1.30x" "$(verdict_le "$ratio" 1.3)" "$(mb "${measured[mixer_hwm]}") MB" "$(mb "${measured[bare_hwm]}") MB bare" \
    "{\"tintavo_kb\":${measured[mixer_hwm]},\"bare_kb\":${measured[bare_hwm]},\"bare_text_kb\":${measured[text_hwm]}}"
ratio=$(calc "${measured[mixer_rss]} / ${measured[bare_rss]}")
row memory_steady "Steady resident memory (VmRSS at 2 s), mixer open" MB "$(mb "${measured[mixer_rss]}")" "$(mb "${measured[bare_rss]}")" \
    "$ratio" "<= 1.30x" "$(verdict_le "$ratio" 1.3)" "$(mb "${measured[mixer_rss]}") MB" "$(mb "${measured[bare_rss]}") MB bare" \
    "{\"tintavo_kb\":${measured[mixer_rss]},\"bare_kb\":${measured[bare_rss]},\"bare_text_kb\":${measured[text_rss]},\"tintavo_anon_kb\":${measured[mixer_anon]},\"bare_anon_kb\":${measured[bare_anon]},\"bare_text_anon_kb\":${measured[text_anon]}}"
ratio=$(calc "${measured[mixer_all_hwm]} / ${measured[bare_hwm]}")
row memory_all_peak "Peak resident memory, every window opened once (${measured[mixer_opened]})" MB "$(mb "${measured[mixer_all_hwm]}")" \
    "$(mb "${measured[bare_hwm]}")" "$ratio" "<= 1.30x" "$(verdict_le "$ratio" 1.3)" "$(mb "${measured[mixer_all_hwm]}") MB" \
    "$(mb "${measured[bare_hwm]}") MB bare" "{\"tintavo_kb\":${measured[mixer_all_hwm]},\"opened\":\"${measured[mixer_opened]}\"}"
ratio=$(calc "${measured[mixer_all_rss]} / ${measured[bare_rss]}")
row memory_all_steady "Steady resident memory, every window opened once" MB "$(mb "${measured[mixer_all_rss]}")" \
    "$(mb "${measured[bare_rss]}")" "$ratio" "<= 1.30x" "$(verdict_le "$ratio" 1.3)" "$(mb "${measured[mixer_all_rss]}") MB" \
    "$(mb "${measured[bare_rss]}") MB bare" "{\"tintavo_kb\":${measured[mixer_all_rss]},\"tintavo_anon_kb\":${measured[mixer_all_anon]}}"
ratio=$(calc "${measured[mixer_rss]} / ${measured[text_rss]}")
row memory_vs_text "Steady resident memory, next to a bare window with one text label" MB "$(mb "${measured[mixer_rss]}")" \
    "$(mb "${measured[text_rss]}")" "$ratio" "" info "$(mb "${measured[mixer_rss]}") MB" "$(mb "${measured[text_rss]}") MB bare+text"
ratio=$(calc "${measured[mixer_anon]} / ${measured[bare_anon]}")
row memory_anon "Anonymous resident memory (heap etc.), mixer open / every window" MB "$(mb "${measured[mixer_anon]}")" \
    "$(mb "${measured[bare_anon]}")" "$ratio" "" info "$(mb "${measured[mixer_anon]}") / $(mb "${measured[mixer_all_anon]}") MB" "$(mb "${measured[bare_anon]}") MB bare"
idle_verdict=ok
((measured[mixer_ticks] == 0)) || idle_verdict=miss
row idle "Idle CPU over 10 s, mixer open" ticks "${measured[mixer_ticks]}" "${measured[bare_ticks]}" "" "0 ticks" "$idle_verdict" \
    "${measured[mixer_ticks]} ticks (${measured[mixer_cpu_us]} us run, ${measured[mixer_switches]} wake-ups)" \
    "${measured[bare_ticks]} ticks (${measured[bare_cpu_us]} us, ${measured[bare_switches]} wake-ups) bare" \
    "{\"tintavo_cpu_us\":${measured[mixer_cpu_us]},\"tintavo_switches\":${measured[mixer_switches]},\"bare_cpu_us\":${measured[bare_cpu_us]},\"bare_switches\":${measured[bare_switches]}}"
idle_verdict=ok
((measured[mixer_all_ticks] == 0)) || idle_verdict=miss
row idle_all "Idle CPU over 5 s, every window opened once" ticks "${measured[mixer_all_ticks]}" "" "" "0 ticks" \
    "$idle_verdict" "${measured[mixer_all_ticks]} ticks" ""

# ---------------------------------------------------------------------------------------------
# In-process figures: the harness on the same server, with a settings home of its own.

say "in-process timings (about 15 s)"
fresh_home
"$inproc" >"$tmp/inproc.jsonl" 2>"$tmp/inproc.log" || {
    echo "bench: the in-process harness failed:" >&2
    tail -n 20 "$tmp/inproc.log" >&2
    exit 1
}
field()
{
    local line
    line=$(grep "\"figure\":\"$1\"" "$tmp/inproc.jsonl" | head -n 1) || return 1
    sed -n "s/.*\"$2\":\"\{0,1\}\([^,\"}]*\).*/\1/p" <<<"$line"
}
has()
{
    grep -q "\"figure\":\"$1\"," "$tmp/inproc.jsonl" && ! grep -q "\"figure\":\"$1\",\"note\"" "$tmp/inproc.jsonl"
}
# A time in microseconds as it reads best: "41.3 us", "2.47 ms".
us()
{
    awk -v v="$1" 'BEGIN { if (v >= 1000) printf "%.2f ms", v / 1000; else printf "%.1f us", v }'
}
# timed ID FIGURE TARGET_US: a figure with a bound on its median, or none.
timed()
{
    local id=$1 figure=$2 bound=${3:-}
    has "$id" || return 0
    local median p99
    median=$(field "$id" median)
    p99=$(field "$id" p99)
    local verdict=info target=
    if [ -n "$bound" ]; then
        verdict=$(awk -v a="$median" -v b="$bound" 'BEGIN { print (a < b) ? "ok" : "miss" }')
        target="< $(fmt "$bound" 0) us"
        ((bound >= 1000)) && target="< $(fmt "$(calc "$bound / 1000")" 0) ms"
    fi
    row "$id" "$figure" us "$median" "" "" "$target" "$verdict" "$(us "$median") (p99 $(us "$p99"))" "" \
        "$(grep "\"figure\":\"$id\"" "$tmp/inproc.jsonl" | head -n 1)"
}

timed set_color "SetColor, one call" 50
timed set_color_painted "SetColor with the repaint it causes"
timed nearest_named "Nearest named colour, the text (not in SetColor)"
timed swatch_tooltip "Swatch tooltip shown after a change"
timed bar_drag_move "Bar drag, one move"
timed bar_drag_move_painted "Bar drag, one move with its repaint"
if has get_color; then
    median=$(field get_color median)
    p99=$(field get_color p99)
    ref_median=$(field get_color ref_median)
    ref_p99=$(field get_color ref_p99)
    ratio=$(calc "$median / $ref_median")
    row get_color "GetColor, one sample (no pick in progress: pointer, read, state; drawn with the next frame)" us "$median" "$ref_median" "$ratio" "<= 2.00x" \
        "$(verdict_le "$ratio" 2)" "$(us "$median") (p99 $(us "$p99"))" \
        "$(us "$ref_median") (p99 $(us "$ref_p99")) xcb_get_image 1x1" \
        "$(grep '"figure":"get_color"' "$tmp/inproc.jsonl")"
    ratio=$(calc "$p99 / $ref_p99")
    row get_color_p99 "GetColor, 99th percentile" us "$p99" "$ref_p99" "$ratio" "" info "$(us "$p99")" \
        "$(us "$ref_p99")"
fi
if has get_color_picking; then
    median=$(field get_color_picking median)
    p99=$(field get_color_picking p99)
    ref_median=$(field get_color_picking ref_median)
    ratio=$(calc "$median / $ref_median")
    row get_color_picking "GetColor during a pick (with the swatch put on the screen, the loupe's block and window)" us "$median" "$ref_median" \
        "$ratio" "<= 2.00x" "$(verdict_le "$ratio" 2)" "$(us "$median") (p99 $(us "$p99"))" \
        "$(us "$ref_median") (p99 $(us "$(field get_color_picking ref_p99)"))" \
        "$(grep '"figure":"get_color_picking"' "$tmp/inproc.jsonl")"
fi
if has get_color_known_pointer; then
    median=$(field get_color_known_pointer median)
    ref_median=$(field get_color_known_pointer ref_median)
    ratio=$(calc "$median / $ref_median")
    row get_color_known_pointer "GetColor with the pointer's place given (no QueryPointer)" us "$median" \
        "$ref_median" "$ratio" "" info "$(us "$median") (p99 $(us "$(field get_color_known_pointer p99)"))" \
        "$(us "$ref_median")" "$(grep '"figure":"get_color_known_pointer"' "$tmp/inproc.jsonl")"
fi
timed x_round_trip "One X round trip (QueryPointer), for scale"
if has pick_rate; then
    rate=$(field pick_rate value)
    row pick_rate "Picker drag, samples per second with repaints" per_s "$rate" "" "" "" info \
        "$(fmt "$rate" 0) /s" "" "$(grep '"figure":"pick_rate"' "$tmp/inproc.jsonl")"
fi
timed preview_show "Preview window shown (togglePreview)"
timed chart_open "Chart open: new ChartWindow, table and 356 cells" 16000
timed chart_open_drawn "Chart open and its first frame drawn"
# painted ID FIGURE: a repaint's figure, or a failing row where the harness found that the screen
# did not show what the repaint was to draw (a repaint that draws nothing is quick).
painted()
{
    local id=$1 figure=$2 text
    text=$(sed -n "s/.*\"figure\":\"$id\",\"note\":\"\(.*\)\".*/\1/p" "$tmp/inproc.jsonl")
    if [ -n "$text" ]; then
        row "$id" "$figure" us "" "" "" "on the screen" miss "not timed: $text" ""
    else
        timed "$id" "$figure"
    fi
}
for order in 0 1 2; do
    timed "chart_sort_$order" "Chart sort $order" 5000
    painted "chart_sort_${order}_painted" "Chart sort $order with its repaint"
done
timed chart_grid_to_web "Chart grid switch to the 216 web colours"
timed chart_grid_to_web_painted "Chart grid switch to web colours, repainted"
timed chart_grid_to_named "Chart grid switch back to the named colours"
timed chart_grid_to_named_painted "Chart grid switch back, repainted"
timed help_open "Help window opened"

# ---------------------------------------------------------------------------------------------
# The pick as the user sees it: from the pointer's move to the swatch's pixels on the server,
# next to the fastest picker the toolkit allows and, where it is installed, KColorChooser's pick;
# bench/pick_latency.sh measures the same with a table per run and a profile.

pick_setup
flips=${PICK_FLIPS:-100}
say "pick latency: ${PICK_RUNS:-2} interleaved runs of $flips flips (about a minute a run)"
pick_measure "${PICK_RUNS:-2}"
park_pointer
# pick_text WHICH -> "p50 (p90, max)" of the pooled flips, in ms.
pick_text()
{
    local n failures p50 p90 max
    read -r n failures p50 p90 max < <(pick_pooled "$1")
    local text
    text="$(fmt "$(calc "$p50 / 1000")" 2) ms (p90 $(fmt "$(calc "$p90 / 1000")" 2), max $(fmt "$(calc "$max / 1000")" 2))"
    ((failures == 0)) || text="$text, $failures of $n failed"
    echo "$text"
}
# pick_rows OTHER NAME TARGET: Tintavo's p50 and p90 over OTHER's.
pick_rows()
{
    local other=$1 name=$2 target=$3 mine theirs ratio field label
    read -r -a mine < <(pick_pooled tintavo)
    read -r -a theirs < <(pick_pooled "$other")
    for field in 2 3; do
        label=p50
        ((field == 3)) && label=p90
        ratio=$(calc "${mine[field]} / ${theirs[field]}")
        row "pick_${label}_vs_$other" "Pick, pointer move to swatch pixels (read every $poll_us us), $label, next to $name" ms \
            "$(fmt "$(calc "${mine[field]} / 1000")" 3)" "$(fmt "$(calc "${theirs[field]} / 1000")" 3)" "$ratio" \
            "<= $(fmt "$target" 2)x" "$(verdict_le "$ratio" "$target")" "$(pick_text tintavo)" \
            "$(pick_text "$other") $name" \
            "{\"flips\":${mine[0]},\"tintavo_p50_us\":${mine[2]},\"tintavo_p90_us\":${mine[3]},\"tintavo_max_us\":${mine[4]},\"other_p50_us\":${theirs[2]},\"other_p90_us\":${theirs[3]},\"other_max_us\":${theirs[4]},\"poll_us\":$poll_us}"
    done
}
pick_rows reference "the minimal picker" 1.2
if [[ " ${pickers[*]} " == *" kcolorchooser "* ]]; then
    pick_rows kcolorchooser KColorChooser 0.8
else
    row pick_vs_kcolorchooser "Pick, pointer move to swatch pixels, next to KColorChooser" ms "" "" "" "<= 0.80x" info \
        "$(pick_text tintavo)" "not measured: $peer_note"
fi

# ---------------------------------------------------------------------------------------------
# The machine, the table, the JSON.

qt_version=$(field qt runtime || true)
cpu_model=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)
machine="$(nproc) CPUs, ${cpu_model:-unknown CPU}, Linux $(uname -r), Qt ${qt_version:-?}, Xvfb ${screen_w}x${screen_h}x24 with openbox"
load=$(cut -d' ' -f1-3 /proc/loadavg)
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
git diff --quiet HEAD 2>/dev/null || commit="$commit+changes"

{
    echo
    echo "Tintavo benchmark, $(date -u +%Y-%m-%d) at $commit"
    echo "Machine: $machine; load average $load"
    echo
    awk -F'\t' '
        BEGIN { h[1] = "Figure"; h[2] = "Tintavo"; h[3] = "Reference"; h[4] = "Ratio"; h[5] = "Target"; h[6] = "Verdict"
                for (i = 1; i <= 6; i++) w[i] = length(h[i]) }
        { n++; for (i = 1; i <= 6; i++) { c[n, i] = $i; if (length($i) > w[i]) w[i] = length($i) } }
        function line(get,  i, s) { s = "|"; for (i = 1; i <= 6; i++) s = s " " sprintf("%-" w[i] "s", get[i]) " |"; print s }
        END {
            for (i = 1; i <= 6; i++) r[i] = h[i]; line(r)
            s = "|"; for (i = 1; i <= 6; i++) { d = ""; for (k = 0; k < w[i] + 2; k++) d = d "-"; s = s d "|" } print s
            for (j = 1; j <= n; j++) { for (i = 1; i <= 6; i++) r[i] = c[j, i]; line(r) }
        }' "$rows"
} | tee "$out/table.md"

json_text()
{
    sed 's/\\/\\\\/g; s/"/\\"/g' <<<"$1"
}
{
    printf '{\n  "date": "%s",\n  "commit": "%s",\n' "$(date -u +%Y-%m-%dT%H:%M:%SZ)" "$commit"
    printf '  "machine": {"nproc": %s, "cpu": "%s", "kernel": "%s", "qt": "%s", "display": "Xvfb %sx%sx24, openbox", "load_average": "%s"},\n' \
        "$(nproc)" "$(json_text "$cpu_model")" "$(uname -r)" "${qt_version:-}" "$screen_w" "$screen_h" "$load"
    printf '  "runs": %s,\n' "$runs"
    printf '  "figures": [\n'
    sed 's/^/    /; $!s/$/,/' "$figures"
    printf '  ],\n  "inproc": [\n'
    sed 's/^/    /; $!s/$/,/' "$tmp/inproc.jsonl"
    printf '  ]\n}\n'
} >"$out/results.json"
say "wrote $out/results.json and $out/table.md"
