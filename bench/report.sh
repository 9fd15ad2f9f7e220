# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2154,SC2153
# The benchmark's numbers and report, sourced by bench/run.sh: medians and spreads, the rows that
# the table and the JSON are both written from, the in-process harness's figures read into rows,
# the pick's rows, and the table and the JSON themselves. The caller sets `tmp`, `rows`, `figures`,
# `out`, `runs`, `screen_w`, `screen_h` and, before the report, `machine`, `load`, `commit`,
# `cpu_model` and `qt_version`.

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
mb()
{
    fmt "$(calc "$1 / 1024")" 1
}

# ---------------------------------------------------------------------------------------------
# The in-process harness's figures, read from its JSON lines in tmp/inproc.jsonl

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

# ---------------------------------------------------------------------------------------------
# The pick's rows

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
# pick_rows OTHER NAME TARGET [SCREEN]: Tintavo's p50 and p90 over OTHER's; SCREEN ("scale 2",
# "16 bits") names a screen other than the first, and goes into the rows' names and ids.
pick_rows()
{
    local other=$1 name=$2 target=$3 screen=${4:-} mine theirs ratio field label id_tail='' on=''
    if [ -n "$screen" ]; then
        id_tail=_${screen// /_}
        on=", $screen"
    fi
    read -r -a mine < <(pick_pooled tintavo)
    read -r -a theirs < <(pick_pooled "$other")
    for field in 2 3; do
        label=p50
        ((field == 3)) && label=p90
        ratio=$(calc "${mine[field]} / ${theirs[field]}")
        row "pick_${label}_vs_$other$id_tail" "Pick, pointer move to swatch pixels (read every $poll_us us), $label, next to $name$on" ms \
            "$(fmt "$(calc "${mine[field]} / 1000")" 3)" "$(fmt "$(calc "${theirs[field]} / 1000")" 3)" "$ratio" \
            "<= $(fmt "$target" 2)x" "$(verdict_le "$ratio" "$target")" "$(pick_text tintavo)" \
            "$(pick_text "$other") $name" \
            "{\"flips\":${mine[0]},\"tintavo_p50_us\":${mine[2]},\"tintavo_p90_us\":${mine[3]},\"tintavo_max_us\":${mine[4]},\"other_p50_us\":${theirs[2]},\"other_p90_us\":${theirs[3]},\"other_max_us\":${theirs[4]},\"poll_us\":$poll_us}"
    done
}

# pick_cpu WHICH -> the picker's CPU time a move, in us, averaged over the runs.
pick_cpu()
{
    awk -F'\t' -v w="$1" '$1 == w { s += $8; n++ } END { if (n) printf "%d", s / n }' "$results"
}

# pick_cpu_row [SCREEN]: Tintavo's CPU a move of the pick over the minimal picker's, and the X
# server's beside it.
pick_cpu_row()
{
    local screen=${1:-} id_tail='' on='' mine theirs ratio
    if [ -n "$screen" ]; then
        id_tail=_${screen// /_}
        on=", $screen"
    fi
    mine=$(pick_cpu tintavo)
    theirs=$(pick_cpu reference)
    ratio=$(calc "$mine / $theirs")
    row "pick_cpu$id_tail" "Pick, CPU a move, next to the minimal picker$on" us "$mine" "$theirs" "$ratio" "<= 1.50x" \
        "$(verdict_le "$ratio" 1.5)" "$(us "$mine")" "$(us "$theirs") minimal picker" \
        "{\"tintavo_cpu_us\":$mine,\"reference_cpu_us\":$theirs,\"tintavo_xserver_us\":$(awk -F'\t' '$1 == "tintavo" { s += $9; n++ } END { printf "%d", n ? s / n : 0 }' "$results")}"
}

# ---------------------------------------------------------------------------------------------
# The table and the JSON

# print_table: the heading, the machine and the table of the rows, in Markdown.
print_table()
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
}

json_text()
{
    sed 's/\\/\\\\/g; s/"/\\"/g' <<<"$1"
}

# write_results: the rows, the in-process figures and the machine, as JSON.
write_results()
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
}
