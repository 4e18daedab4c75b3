#!/usr/bin/env bash
# The window as a player leaves it open, under a virtual display (Xvfb): the CPU time of the
# process over a stretch of wall time for a still screen and for the fresh harbour, and the frames
# a second, CPU and resident memory of the full harbour.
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

# A display number nobody uses.
display=""
for n in $(seq 90 140); do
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

echo "renderer: $renderer, display $display, ${seconds} s each"

# The fresh harbour, as a new player starts it: the real program.
args=(--data-dir "$work/fresh")
[ "$renderer" != auto ] && args+=(--renderer "$renderer")
"$build/harbour" "${args[@]}" >"$work/harbour.log" 2>&1 &
pid=$!
sleep "$settle"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "window_cpu.sh: the harbour did not stay up:" >&2
    cat "$work/harbour.log" >&2
    exit 1
fi
t0="$(ticks "$pid")"
sleep "$seconds"
t1="$(ticks "$pid")"
rss="$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")"
kill "$pid"
wait "$pid" 2>/dev/null || true
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" -v rss="$rss" \
    'BEGIN { printf "fresh harbour: %.1f %% of one core, resident %.0f MB\n", 100 * (b - a) / hz / s, rss / 1024 }'

# The still screen and the full harbour, built by the window benchmark, which reads its own CPU
# time, frames and resident memory over the same stretch.
HARBOUR_RENDERER="$renderer_env" HARBOUR_WINDOW_SECONDS="$seconds" "$build/bench_window" \
    --benchmark_format=console 2>/dev/null | awk '
    /^BM_/ {
        name = $1; sub(/\/.*/, "", name)
        for (i = 2; i <= NF; ++i) if (split($i, kv, "=") == 2) v[kv[1]] = kv[2]
        if (name == "BM_StillWindow")
            printf "still window: %.1f %% of one core, %d frames drawn, %d steps\n", v["cpu_percent"], v["frames"], v["turns"]
        else
            printf "full harbour: %.1f %% of one core, %.1f frames a second, resident %.0f MB\n", v["cpu_percent"], v["fps"], v["rss_MB"]
    }'
