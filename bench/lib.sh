# shellcheck shell=bash
# shellcheck disable=SC2154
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
