#!/usr/bin/env bash
# One program in a real window under a private X server (Xvfb), as a user runs
# it: start-up to the first present, idle CPU and presents over ten seconds,
# the thread count, then CPU, frames and drawn frames while the mouse sweeps
# the page and keys are typed, and the exit after SIGTERM.
#   bench_window.sh SHIM BIN FOLDER LABEL   (extra environment passes through)
#   bench_window.sh --header
# BENCH_WINDOW_SIZE=WxH resizes the window to that size before measuring
# (default: the size it opens at, 1440 x 960).
# SHIM is benchmarks/present_count.cpp built as a shared library: preloaded,
# it reports frames and presents of any build. Prints one Markdown table row.
# CPU is the program's own (user + system, all threads); the X server's share
# is not in it. Needs xvfb and xdotool. The start-up here is one start, a
# rough figure: scripts/bench_startup.sh measures it in rounds beside the
# empty SDL window.
set -euo pipefail
if [ "${1:-}" = "--header" ]; then
  echo "| run | threads | start-up to first present | idle CPU (10 s) | idle presents/s | interacting CPU | frames/s | drawn/s | CPU per drawn frame | exit after SIGTERM |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  exit 0
fi
shim="$1" bin="$2" work="$3" label="$4"
hz="$(getconf CLK_TCK)"

size="${BENCH_WINDOW_SIZE:-}"
screen=1600x1000
if [ -n "$size" ]; then
  sw=$(( ${size%x*} + 100 )) sh=$(( ${size#*x} + 100 ))
  [ "$sw" -lt 1600 ] && sw=1600
  [ "$sh" -lt 1000 ] && sh=1000
  screen="${sw}x${sh}"
fi

. "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"
start_xvfb "${screen}"

log="$(mktemp)"
launched="$(date +%s.%N)"
( cd "$work" && LD_PRELOAD="$shim" exec "$bin" ) >"$log" 2>&1 &
app=$!
cleanup() { kill -TERM "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$log"; }
trap cleanup EXIT
window_of "$app" "$label"
[ -n "$size" ] && xdotool windowsize "$win" "${size%x*}" "${size#*x}"
sleep 2                                              # start-up settled

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
threads() { awk '/^Threads:/ {print $2}' "/proc/$app/status"; }
stamp() { date +%s.%N; }
# Frames and drawn frames the program reported last before wall-clock time $1.
counts() { awk -v t="$1" '/PRESENTS: at / { s = $3; sub(":", "", s); if (s + 0 <= t + 0) { f = $4; d = $6 } }
                          END { print f + 0, d + 0 }' "$log"; }
rate() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { printf "%.1f", (b - a) / s }'; }
cores() { awk -v t="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.1f %%", 100 * t / hz / s }'; }
span() { awk -v a="$1" -v b="$2" 'BEGIN { print b - a }'; }

first=$(sed -n 's/^PRESENTS: first at \([0-9.]*\).*/\1/p' "$log" | head -n 1)
startup=$(awk -v a="$launched" -v b="${first:-0}" 'BEGIN { if (b > 0) printf "%.0f ms", 1000 * (b - a); else print "n/a" }')

t0=$(ticks); s0=$(stamp); sleep 10; t1=$(ticks); s1=$(stamp)
sleep 0.3                                            # the next counts line is out
read -r f0 d0 < <(counts "$s0"); read -r f1 d1 < <(counts "$s1")
cs=$(span "$s0" "$s1")
idle=$(cores $((t1 - t0)) "$cs")
idle_presents=$(rate "$d0" "$d1" "$cs")
nthreads=$(threads)

# Interaction: ten seconds of mouse sweeps over the page tabs and the page, which
# light up under the pointer, with a key now and then.
geo=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
w=${geo%x*} h=${geo#*x}
xdotool windowfocus --sync "$win" 2>/dev/null || true
t0=$(ticks); s0=$(stamp)
end=$(( $(date +%s) + 10 ))
i=0
while [ "$(date +%s)" -lt "$end" ]; do
  x=$(( (i * 37) % (w / 2) + 10 )) y=$(( (i * 29) % (h * 3 / 4) + h / 5 ))
  xdotool mousemove --window "$win" "$x" "$y"
  [ $((i % 40)) -eq 0 ] && xdotool key --window "$win" a
  i=$((i + 1))
  sleep 0.01
done
t1=$(ticks); s1=$(stamp)
sleep 0.3
read -r f0 d0 < <(counts "$s0"); read -r f1 d1 < <(counts "$s1")
cs=$(span "$s0" "$s1")
busy=$(cores $((t1 - t0)) "$cs")
fps=$(rate "$f0" "$f1" "$cs")
dps=$(rate "$d0" "$d1" "$cs")
per=$(awk -v t=$((t1 - t0)) -v hz="$hz" -v n=$((d1 - d0)) 'BEGIN { if (n > 0) printf "%.1f ms", 1000 * t / hz / n; else print "n/a" }')

k0=$(stamp)
kill -TERM "$app"
wait "$app" 2>/dev/null || true
k1=$(stamp)
quit=$(awk -v a="$k0" -v b="$k1" 'BEGIN { printf "%.0f ms", 1000 * (b - a) }')
printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$label" "$nthreads" "$startup" "$idle" \
  "$idle_presents" "$busy" "$fps" "$dps" "$per" "$quit"
