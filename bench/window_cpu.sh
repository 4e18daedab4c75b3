#!/usr/bin/env bash
# The window as a player leaves it open, under a virtual display (Xvfb): the CPU time of the
# process over a stretch of wall time and its resident memory for
#   - a brand-new start, the tutorial's first talk showing (the real program on a fresh folder),
#   - the tutorial skipped, only the harbour's own motion (the real program on a folder whose
#     tutorial a headless run skipped first),
#   - the full harbour (bench_window: 18 berths, six ships at sea, 600 drops; also its frames a
#     second),
#   - a still screen (bench_window),
# each of the first three also with the whole frame redrawn every time (`--redraw full` of the
# program, HARBOUR_REDRAW=full for bench_window) beside the default, where the build has that
# switch; without it the full-redraw column says so.
#
#   bench/window_cpu.sh [software|accelerated|auto] [seconds]
#
# Uses the release build (cmake --preset release && cmake --build --preset release -j5).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${HARBOUR_BUILD:-$here/build/release}"
renderer="${1:-software}"
seconds="${2:-30}"
settle=5

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "window_cpu.sh: $tool is missing (apt-get install xvfb xdotool)" >&2; exit 1; }
done
for bin in harbour bench_window; do
    [ -x "$build/$bin" ] || { echo "window_cpu.sh: $build/$bin is missing: build the release preset" >&2; exit 1; }
done

# The display HARBOUR_DISPLAY names (":NN"), else a number nobody uses.
display="${HARBOUR_DISPLAY:-}"
[ -n "$display" ] || for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "window_cpu.sh: no free display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work="$(mktemp -d /tmp/harbour-window-XXXXXX)"
cleanup() {
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# utime + stime of a process, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"
renderer_env="$renderer"
[ "$renderer" = auto ] && renderer_env=""
renderer_args=()
[ "$renderer" != auto ] && renderer_args=(--renderer "$renderer")

# Whether this build can redraw the whole frame on demand.
redraw_switch=no
"$build/harbour" --help 2>&1 | grep -q -- '--redraw' && redraw_switch=yes

echo "renderer: $renderer, display $display, ${seconds} s each; full-redraw switch: $redraw_switch"

# A folder whose tutorial is over: a headless run taps the first talk's Skip, then claims the
# starter gift that opens after it (or, where none opens, only skips).
skipped_seed="$work/skipped-seed"
printf 'wait 8\ntap @SkipBtn\nwait 2\ntap @ClaimBtn\nwait 3\n' >"$work/skip-claim.txt"
printf 'wait 8\ntap @SkipBtn\nwait 3\n' >"$work/skip.txt"
skip_run() { rm -rf "$skipped_seed"; "$build/harbour" --headless --frames 900 --script "$1" --data-dir "$skipped_seed" >"$work/skip.log" 2>&1; }
if ! skip_run "$work/skip-claim.txt" && ! skip_run "$work/skip.txt"; then
    echo "window_cpu.sh: the headless run that skips the tutorial failed:" >&2
    cat "$work/skip.log" >&2
    exit 1
fi

# Runs the real program on a copy of folder $2 (or a fresh one) with the redraw mode $3 and prints
# "CPU% RSS_MB" over the stretch.
measure_program() {
    local name=$1 seed=$2 redraw=$3
    local dir="$work/$name-$redraw"
    rm -rf "$dir"
    if [ -n "$seed" ]; then cp -a "$seed" "$dir"; rm -f "$dir/harbour.lock"; fi
    local args=(--data-dir "$dir" "${renderer_args[@]}")
    [ "$redraw_switch" = yes ] && args+=(--redraw "$redraw")
    "$build/harbour" "${args[@]}" >"$work/$name-$redraw.log" 2>&1 &
    local pid=$!
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "window_cpu.sh: the harbour did not stay up:" >&2
        cat "$work/$name-$redraw.log" >&2
        exit 1
    fi
    local t0 t1 rss
    t0="$(ticks "$pid")"
    sleep "$seconds"
    t1="$(ticks "$pid")"
    rss="$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" -v rss="$rss" \
        'BEGIN { printf "%.1f %% of one core, resident %.0f MB", 100 * (b - a) / hz / s, rss / 1024 }'
}

# Prints one row: the default run and, beside it, the full redraw.
row() {
    local label=$1 seed=$2
    local changed full="no full-redraw switch in this build"
    changed="$(measure_program "$3" "$seed" changed)"
    [ "$redraw_switch" = yes ] && full="$(measure_program "$3" "$seed" full)"
    printf '%s: %s | full redraw: %s\n' "$label" "$changed" "$full"
}

row "new start, the tutorial's talk showing" "" fresh
row "tutorial skipped, only ambient motion" "$skipped_seed" skipped

# The still screen and the full harbour, built by the window benchmark, which reads its own CPU
# time, frames and resident memory over the same stretch.
window_bench() {
    HARBOUR_RENDERER="$renderer_env" HARBOUR_WINDOW_SECONDS="$seconds" HARBOUR_REDRAW="$1" \
        "$build/bench_window" --benchmark_format=console --benchmark_filter="$2" 2>/dev/null | awk '
        # Google Benchmark writes large counters with a suffix ("1.8k").
        function num(x) { return x ~ /k$/ ? x * 1000 : x ~ /M$/ ? x * 1000000 : x + 0 }
        /ERROR OCCURRED/ { print "window_cpu.sh: " $0 > "/dev/stderr"; failed = 1 }
        /^BM_/ && !/ERROR/ {
            for (i = 2; i <= NF; ++i) if (split($i, kv, "=") == 2) v[kv[1]] = kv[2]
            printf "%.1f %% of one core, %.1f frames a second (%.0f frames drawn, %.0f steps), resident %.0f MB", num(v["cpu_percent"]), num(v["fps"]), num(v["frames"]), num(v["turns"]), num(v["rss_MB"])
        }
        END { exit failed }'
}
full_changed="$(window_bench changed BM_FullHarbourWindow)" || exit 1
full_full="no full-redraw switch in this build"
[ "$redraw_switch" = yes ] && { full_full="$(window_bench full BM_FullHarbourWindow)" || exit 1; }
printf 'full harbour: %s | full redraw: %s\n' "$full_changed" "$full_full"
still="$(window_bench changed BM_StillWindow)" || exit 1
printf 'still window: %s\n' "$still"
