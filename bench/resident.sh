# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2154,SC2153,SC2034 # measured is read by bench/run.sh
# The programs' memory and CPU, read from /proc while each runs, sourced by bench/run.sh: the
# caller has built bench_launch (`launch`), started the desktop, defined `fresh_home` and
# `park_pointer`, and sourced tests/e2e/targets.sh; `tmp` and `kept_pids` are bench/lib.sh's.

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
