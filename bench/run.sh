#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The benchmark. Builds Tintavo and the harness with the bench preset (build/bench), starts an X
# server and window manager of its own and measures Tintavo next to a bare Qt window built here
# with the same flags, in the same run, so that the ratios hold on a noisy machine:
#   bench/run.sh
# Prints one table and writes bench/out/results.json. BENCH_RUNS sets the number of timed
# start-ups of each program (20; at least 15 make a median worth reading); PICK_RUNS (2) and
# PICK_FLIPS (100) the interleaved runs of the pick latency and their flips, PICK_POLL_US (500) how
# often its probe reads the swatch. BENCH_TINTAVO names another build of Tintavo to measure in
# place of this tree's (an earlier commit's, for a before-and-after). Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
source scripts/lib/desktop.sh
source bench/lib.sh
source bench/report.sh
source bench/resident.sh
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
mixer_bin=${BENCH_TINTAVO:-$repo/$build/tintavo}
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
# Rows

# The table and the JSON are written from the same rows (row, in bench/report.sh).
rows=$tmp/rows.tsv
figures=$tmp/figures.jsonl
: >"$rows"
: >"$figures"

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
# Start-up to the first frame with content: from the exec to the window's pixels equal to the
# picture they settle at (bench_launch --content), next to a bare window with a text label, in
# Japanese (the C locale) and in English; then the font files each interface maps.

# content_once LOCALE TITLE COMMAND...: sets content_us, and map_us to the map of the same start.
content_once()
{
    local locale=$1 title=$2 line
    shift 2
    fresh_home
    line=$(env LC_ALL="$locale" "$launch" --content --log "$tmp/content.log" "$title" 15000 "$@") || exit 1
    read -r content_us _ _ map_us <<<"$line"
}

say "start-up to the first frame with content: $runs rounds of each program (after $warmups untimed)"
for which in mixer english text; do
    : >"$tmp/content.$which"
    : >"$tmp/mapped.$which"
done
for ((i = 0; i < runs + warmups; i++)); do
    case $((i % 3)) in
    0) order="mixer english text" ;;
    1) order="english text mixer" ;;
    2) order="text mixer english" ;;
    esac
    for which in $order; do
        case $which in
        mixer) content_once C.UTF-8 "$title_mixer" "$mixer_bin" ;;
        english) content_once en_US.UTF-8 "$title_mixer" "$mixer_bin" ;;
        text) content_once C.UTF-8 "$title_bare" "$bare_bin" 30000 text ;;
        esac
        if ((i >= warmups)); then
            echo "$content_us" >>"$tmp/content.$which"
            calc "$content_us - $map_us" >>"$tmp/mapped.$which"
            echo >>"$tmp/mapped.$which"
        fi
        sleep 0.05
    done
done
read -r _ text_med text_p25 text_p75 _ _ < <(stats <"$tmp/content.text")
read -r _ text_gap _ < <(stats <"$tmp/mapped.text")
for which in mixer english; do
    read -r _ med p25 p75 _ _ < <(stats <"$tmp/content.$which")
    read -r _ gap _ < <(stats <"$tmp/mapped.$which")
    ratio=$(calc "$med / $text_med")
    if [ "$which" = mixer ]; then language=Japanese; else language=English; fi
    row "startup_content_$which" "Start-up, exec to the first frame with content, $language (median of $runs)" ms \
        "$(ms "$med" 3)" "$(ms "$text_med" 3)" "$ratio" "<= 1.10x" "$(verdict_le "$ratio" 1.1)" \
        "$(spread "$med" "$p25" "$p75"), map to content $(ms "$gap") ms" \
        "$(spread "$text_med" "$text_p25" "$text_p75"), map to content $(ms "$text_gap") ms bare+text" \
        "{\"map_to_content_us\":$gap,\"bare_text_map_to_content_us\":$text_gap,$(startup_json "$which" "$med" "$p25" "$p75" 0 0 "$tmp/content.$which")}"
done

# faces LOCALE: the Japanese font files the mixer maps in that locale, how many kB of font files
# are resident and the VmRSS, one second after its map, on a line of $tmp/faces.LOCALE.
faces()
{
    fresh_home
    local line_file=$tmp/faces.line pid
    : >"$line_file"
    env LC_ALL="$1" "$launch" --keep --log "$tmp/faces.log" "$title_mixer" 15000 "$mixer_bin" >"$line_file" &
    local launcher=$!
    _faces_started()
    {
        [ -s "$line_file" ] || ! kill -0 "$launcher" 2>/dev/null
    }
    wait_until 20000 "the mixer to map" _faces_started
    read -r _ pid _ <"$line_file"
    sleep 1
    local ipa font_kb rss
    ipa=$({ grep -o '[^/]*ipa[^/]*\.tt[fc]$' "/proc/$pid/maps" || true; } | sort -u | tr '\n' ' ')
    font_kb=$(awk '/^[0-9a-f]+-/ { f = ($NF ~ /\.(ttf|ttc|otf|pfb)$/) } f && $1 == "Rss:" { s += $2 } END { print s + 0 }' "/proc/$pid/smaps")
    rss=$(status_kb "$pid" VmRSS)
    kill "$pid"
    wait "$launcher" || true
    echo "${ipa:-none} $font_kb $rss" >"$tmp/faces.$1"
}
say "the faces each interface maps"
faces C.UTF-8
faces en_US.UTF-8
read -r -a japanese <"$tmp/faces.C.UTF-8"
read -r -a english <"$tmp/faces.en_US.UTF-8"
japanese_kb=${japanese[-1]}
english_kb=${english[-1]}
ratio=$(calc "$english_kb / $japanese_kb")
english_faces=none
[ "${english[0]}" = none ] || english_faces="${english[*]:0:${#english[@]}-2}"
row faces_english "Resident memory, English interface next to Japanese (font files resident)" MB \
    "$(mb "$english_kb")" "$(mb "$japanese_kb")" "$ratio" "no Japanese face" \
    "$([ "$english_faces" = none ] && echo ok || echo miss)" \
    "$(mb "$english_kb") MB, fonts ${english[-2]} kB, Japanese faces: $english_faces" \
    "$(mb "$japanese_kb") MB, fonts ${japanese[-2]} kB, ${japanese[*]:0:${#japanese[@]}-2} Japanese" \
    "{\"english_rss_kb\":$english_kb,\"japanese_rss_kb\":$japanese_kb,\"english_font_kb\":${english[-2]},\"japanese_font_kb\":${japanese[-2]}}"

# ---------------------------------------------------------------------------------------------
# Memory and idle: one long run of each program, the pointer parked, nothing happening.

say "memory and idle: Tintavo (about 25 s)"
resident mixer "$title_mixer" yes "$mixer_bin"
say "memory and idle: bare window (about 12 s)"
resident bare "$title_bare" no "$bare_bin" 600000
say "memory and idle: bare window with a text label (about 12 s)"
resident text "$title_bare" no "$bare_bin" 600000 text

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
mixer_bin=${BENCH_TINTAVO:-$mixer_bin}
flips=${PICK_FLIPS:-100}
say "pick latency: ${PICK_RUNS:-2} interleaved runs of $flips flips (about a minute a run)"
pick_measure "${PICK_RUNS:-2}"
park_pointer
pick_rows reference "the minimal picker" 1.0
if [[ " ${pickers[*]} " == *" kcolorchooser "* ]]; then
    pick_rows kcolorchooser KColorChooser 0.5
else
    row pick_vs_kcolorchooser "Pick, pointer move to swatch pixels, next to KColorChooser" ms "" "" "" "<= 0.50x" info \
        "$(pick_text tintavo)" "not measured: $peer_note"
fi
pick_cpu_row

# The same on a scaled screen and on a 16-bit one, each on an X server of its own, the pickers
# (the minimal one and KColorChooser too) at the same scale and depth as Tintavo.
for screen in "2560x2048x24 2 scale 2" "1280x1024x16 1 16 bits"; do
    read -r geometry scale name <<<"$screen"
    say "pick latency, $name ($geometry, QT_SCALE_FACTOR=$scale): ${PICK_RUNS:-2} interleaved runs"
    pick_screen "$geometry" "$scale"
    pick_measure "${PICK_RUNS:-2}"
    pick_rows reference "the minimal picker" 1.0 "$name"
    [[ " ${pickers[*]} " == *" kcolorchooser "* ]] && pick_rows kcolorchooser KColorChooser 0.5 "$name"
    pick_cpu_row "$name"
done

# ---------------------------------------------------------------------------------------------
# The machine, the table, the JSON.

qt_version=$(field qt runtime || true)
cpu_model=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)
machine="$(nproc) CPUs, ${cpu_model:-unknown CPU}, Linux $(uname -r), Qt ${qt_version:-?}, Xvfb ${screen_w}x${screen_h}x24 with openbox"
load=$(cut -d' ' -f1-3 /proc/loadavg)
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
git diff --quiet HEAD 2>/dev/null || commit="$commit+changes"

print_table | tee "$out/table.md"
write_results >"$out/results.json"
say "wrote $out/results.json and $out/table.md"
