#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The pick as its user sees it: the time from the pointer's move to the picker's swatch showing
# the new pixel, measured from outside the picker by bench_pickprobe on an X server and window
# manager of this script's own. Measures, interleaved, in one run:
#   Tintavo with "peek" held,
#   the minimal picker built here (one swatch, one 1x1 GetImage and one repaint a move), the
#     fastest picker the toolkit allows, and
#   KColorChooser's screen-colour pick (a Qt 5 peer), where it is installed.
#   bench/pick_latency.sh
# Each picker gets PICK_FLIPS flips (100) in each of PICK_RUNS runs (2), the swatch read every
# PICK_POLL_US microseconds (500). Prints a table of p50,
# p90 and max per picker and run and the ratios of Tintavo's to the others', and writes
# bench/out/pick_latency.json, bench/out/pick_latency.md and the raw flips to
# bench/out/pick_samples.jsonl. Where perf works (PICK_PROFILE=0 turns it off), one more pick of
# Tintavo is recorded under perf and its summary written to bench/out/pick_profile.txt; that pick
# is not in the table. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
source scripts/lib/desktop.sh
source bench/lib.sh
source tests/e2e/targets.sh

flips=${PICK_FLIPS:-100}
runs=${PICK_RUNS:-2}
profile=${PICK_PROFILE:-auto}
build=build/bench
out=bench/out
screen_w=1280
screen_h=1024

say()
{
    echo "pick_latency: $*" >&2
}

desktop_fail()
{
    say "$@"
    exit 1
}

scripts/setup.sh test
if ! scripts/setup.sh bench >/dev/null 2>&1; then
    say "the benchmark's extra packages (scripts/setup.sh bench) are not all installed; going on without them"
fi
missing=()
for tool in Xvfb openbox xdotool xwininfo xprop xdpyinfo cmake ninja; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    say "missing tools: ${missing[*]}"
    exit 1
fi

# ---------------------------------------------------------------------------------------------
# Build

bench_build "pick_" tintavo bench_launch bench_pickprobe bench_minimalpicker

# ---------------------------------------------------------------------------------------------
# A desktop of our own: nothing of the caller's session may leak in.

bench_desktop pick
desktop_start_wm "$tmp/openbox.log" "$tmp/wm"
pick_setup

# Each start gets new, empty settings and runtime folders.
fresh_home()
{
    desktop_fresh_home "$tmp"
}

# ---------------------------------------------------------------------------------------------
# The runs, interleaved (bench/lib.sh)

pick_measure "$runs"

# ---------------------------------------------------------------------------------------------
# Profile: one more pick of Tintavo under perf, with the X server, not in the table.

perf_note=
if [ "$profile" = auto ]; then
    profile=0
    if command -v perf >/dev/null && perf stat -e task-clock -o /dev/null true >/dev/null 2>&1; then
        profile=1
    else
        perf_note="perf does not work here"
    fi
fi
if [ "$profile" = 1 ]; then
    say "profiling one more pick of Tintavo (not in the table)"
    # Functions of libraries without symbols show as bare addresses: they say nothing, left out.
    unnamed()
    {
        grep -v '\] 0x[0-9a-f]*$' || true
    }
    start_which tintavo
    begin_pick tintavo
    perf record -e cpu-clock -F 4000 --call-graph dwarf,16384 -p "$picker_pid,$xvfb_pid" -o "$tmp/perf.data" \
        >"$tmp/perf.log" 2>&1 &
    perf_pid=$!
    sleep 1
    "$probe" measure --swatch "$swatch_x,$swatch_y" --start "$start_x,$start_y" --flips "$flips" \
        --poll-us "$poll_us" --label profiled >"$tmp/profiled.txt" 2>>"$tmp/probe.log" || true
    kill -INT "$perf_pid" 2>/dev/null || true
    wait "$perf_pid" || true
    end_pick tintavo
    stop_picker
    {
        echo "perf record -e cpu-clock -F 4000 --call-graph dwarf of Tintavo and Xvfb during $flips flips"
        echo "(the probe's own requests, its root fills and reads, are part of the X server's share)"
        echo "probe under perf: $(cat "$tmp/profiled.txt")"
        echo
        echo "== share of all samples by process and library"
        perf report -i "$tmp/perf.data" --stdio --no-children --sort comm,dso -g none --percent-limit 0.5 2>/dev/null \
            | grep -v '^#' | grep -v '^$' || true
        echo
        echo "== Tintavo, inclusive (children) share by function, of Tintavo's own samples"
        perf report -i "$tmp/perf.data" --stdio --children --comm tintavo --percentage relative --sort sym -g none \
            --percent-limit 1.5 2>/dev/null | grep -v '^#' | grep -v '^$' | unnamed | head -n 100 || true
        echo
        echo "== Tintavo, self share by function"
        perf report -i "$tmp/perf.data" --stdio --no-children --comm tintavo --percentage relative --sort dso,sym \
            -g none --percent-limit 0.7 2>/dev/null | grep -v '^#' | grep -v '^$' | head -n 60 || true
        echo
        echo "== the X server, inclusive share by function, of its own samples"
        perf report -i "$tmp/perf.data" --stdio --children --comm Xvfb --percentage relative --sort sym -g none \
            --percent-limit 3 2>/dev/null | grep -v '^#' | grep -v '^$' | unnamed | head -n 60 || true
    } >"$out/pick_profile.txt"
    say "wrote $out/pick_profile.txt"
fi

# ---------------------------------------------------------------------------------------------
# The table and the JSON

calc()
{
    awk "BEGIN { printf \"%s\", $* }"
}

ms()
{
    awk -v v="$1" 'BEGIN { printf "%.2f ms", v / 1000 }'
}

# figure WHICH RUN FIELD: a field of the results (3 flips, 4 failures, 5 p50, 6 p90, 7 max,
# 8 picker CPU, 9 server CPU); RUN "all" means the runs pooled.
figure()
{
    if [ "$2" = all ]; then
        local n failures p50 p90 max
        read -r n failures p50 p90 max < <(pick_pooled "$1")
        case $3 in
        3) echo "$n" ;; 4) echo "$failures" ;; 5) echo "$p50" ;; 6) echo "$p90" ;; 7) echo "$max" ;;
        *) awk -F'\t' -v w="$1" -v f="$3" '$1 == w { s += $f; n++ } END { if (n) printf "%d", s / n }' "$results" ;;
        esac
    else
        awk -F'\t' -v w="$1" -v r="$2" -v f="$3" '$1 == w && $2 == r { print $f }' "$results"
    fi
}

measured()
{
    grep -q "^$1	" "$results"
}

qt_version=$(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null | sed 's/[-+].*//' || true)
qt5_version=$(dpkg-query -W -f='${Version}' libqt5core5a 2>/dev/null | sed 's/[-+].*//' || true)
peer_version=$(dpkg-query -W -f='${Version}' kcolorchooser 2>/dev/null || true)
cpu_model=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)
machine="$(nproc) CPUs, ${cpu_model:-unknown CPU}, Linux $(uname -r), Qt ${qt_version:-?}, Xvfb ${screen_w}x${screen_h}x24 with openbox"
load=$(cut -d' ' -f1-3 /proc/loadavg)
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
git diff --quiet HEAD 2>/dev/null || commit="$commit+changes"

table=$tmp/table.tsv
ratios=$tmp/ratios.tsv
: >"$table"
: >"$ratios"
run_list=()
for ((run = 1; run <= runs; run++)); do
    run_list+=("$run")
done
((runs > 1)) && run_list+=(all)
for run in "${run_list[@]}"; do
    for which in tintavo reference kcolorchooser; do
        measured "$which" || continue
        shown_run=$run
        [ "$run" = all ] && shown_run="runs pooled"
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(picker_name "$which")" "$shown_run" "$(figure "$which" "$run" 3)" \
            "$(figure "$which" "$run" 4)" "$(ms "$(figure "$which" "$run" 5)")" "$(ms "$(figure "$which" "$run" 6)")" \
            "$(ms "$(figure "$which" "$run" 7)")" \
            "$(ms "$(figure "$which" "$run" 8)") / $(ms "$(figure "$which" "$run" 9)")" >>"$table"
    done
done
# ratio_row OTHER TARGET: Tintavo's p50 and p90 over OTHER's, each run and pooled.
ratio_json=()
ratio_row()
{
    local other=$1 target=$2 run p50 p90 verdict shown_run
    measured "$other" || return 0
    for run in "${run_list[@]}"; do
        p50=$(calc "$(figure tintavo "$run" 5) / $(figure "$other" "$run" 5)")
        p90=$(calc "$(figure tintavo "$run" 6) / $(figure "$other" "$run" 6)")
        verdict=$(awk -v a="$p50" -v b="$p90" -v t="$target" 'BEGIN { print (a <= t && b <= t) ? "ok" : "MISS" }')
        shown_run=$run
        [ "$run" = all ] && shown_run="runs pooled"
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "Tintavo / $(picker_name "$other" | sed 's/ (.*//')" "$shown_run" \
            "$(awk -v v="$p50" 'BEGIN { printf "%.2fx", v }')" "$(awk -v v="$p90" 'BEGIN { printf "%.2fx", v }')" \
            "<= $(awk -v v="$target" 'BEGIN { printf "%.2fx", v }')" "$verdict" >>"$ratios"
        ratio_json+=("$(printf '{"tintavo_over":"%s","run":"%s","p50":%s,"p90":%s,"target":%s,"verdict":"%s"}' \
            "$other" "$run" "$p50" "$p90" "$target" "$verdict")")
    done
}
ratio_row reference 1.2
ratio_row kcolorchooser 0.8

# markdown HEADERS... < TSV: a table with columns as wide as their widest cell.
markdown()
{
    local headers
    headers=$(printf '%s\t' "$@")
    { printf '%s\n' "${headers%$'\t'}"; cat; } | awk -F'\t' '
        { n++; for (i = 1; i <= NF; i++) { c[n, i] = $i; if (length($i) > w[i]) w[i] = length($i) } if (NF > m) m = NF }
        function line(j,  i, s) { s = "|"; for (i = 1; i <= m; i++) s = s " " sprintf("%-" w[i] "s", c[j, i]) " |"; print s }
        END {
            line(1)
            s = "|"; for (i = 1; i <= m; i++) { d = ""; for (k = 0; k < w[i] + 2; k++) d = d "-"; s = s d "|" } print s
            for (j = 2; j <= n; j++) line(j)
        }'
}

{
    echo
    echo "Pick latency, pointer move to swatch pixels, $(date -u +%Y-%m-%d) at $commit"
    echo "Machine: $machine; load average $load"
    echo "$flips flips a run, read every $poll_us us; CPU per move is the picker's and the X server's CPU time over the flips"
    [ -n "$peer_note" ] && echo "Not measured: $peer_note"
    [ -n "$perf_note" ] && echo "No profile: $perf_note"
    echo
    markdown Picker Run Flips Failed p50 p90 max "CPU per move (picker / X server)" <"$table"
    echo
    markdown Ratio Run p50 p90 Target Verdict <"$ratios"
} | tee "$out/pick_latency.md"

json_text()
{
    sed 's/\\/\\\\/g; s/"/\\"/g' <<<"$1"
}
{
    printf '{\n  "date": "%s",\n  "commit": "%s",\n' "$(date -u +%Y-%m-%dT%H:%M:%SZ)" "$commit"
    printf '  "machine": {"nproc": %s, "cpu": "%s", "kernel": "%s", "qt": "%s", "qt5_for_the_peer": "%s", "kcolorchooser": "%s", "display": "Xvfb %sx%sx24, openbox", "load_average": "%s"},\n' \
        "$(nproc)" "$(json_text "$cpu_model")" "$(uname -r)" "$qt_version" "$qt5_version" "$peer_version" \
        "$screen_w" "$screen_h" "$load"
    printf '  "flips": %s,\n  "runs": %s,\n  "poll_us": %s,\n  "timeout_ms": 200,\n' "$flips" "$runs" "$poll_us"
    printf '  "pointer_start": [%s, %s],\n  "not_measured": "%s",\n' "$start_x" "$start_y" "$(json_text "$peer_note")"
    printf '  "pickers": [\n'
    awk -F'\t' '{ printf "%s    {\"picker\":\"%s\",\"run\":%s,\"flips\":%s,\"failures\":%s,\"p50_us\":%s,\"p90_us\":%s,\"max_us\":%s,\"picker_cpu_us_per_move\":%s,\"xserver_cpu_us_per_move\":%s,\"swatch\":[%s,%s]}", (NR > 1 ? ",\n" : ""), $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11 } END { print "" }' \
        "$results"
    printf '  ],\n  "pooled": [\n'
    first=1
    for which in tintavo reference kcolorchooser; do
        measured "$which" || continue
        read -r n failures p50 p90 max < <(pick_pooled "$which")
        ((first)) || printf ',\n'
        first=0
        printf '    {"picker":"%s","flips":%s,"failures":%s,"p50_us":%s,"p90_us":%s,"max_us":%s}' \
            "$which" "$n" "$failures" "$p50" "$p90" "$max"
    done
    printf '\n  ],\n  "ratios": [\n'
    for ((k = 0; k < ${#ratio_json[@]}; k++)); do
        ((k == 0)) || printf ',\n'
        printf '    %s' "${ratio_json[k]}"
    done
    printf '\n  ],\n  "samples": "%s"\n}\n' "$samples"
} >"$out/pick_latency.json"
say "wrote $out/pick_latency.json, $out/pick_latency.md and $samples"
