#!/usr/bin/env bash
# One program in a real window under a private X server (Xvfb): idle CPU over
# ten seconds, its thread count, then CPU and drawn frames while the mouse
# moves across the page and keys are typed.
#   bench_window.sh BIN FOLDER LABEL     (extra environment passes through)
# Prints one Markdown table row. Needs xvfb, xdotool and imagemagick.
set -euo pipefail
bin="$1" work="$2" label="$3"
hz="$(getconf CLK_TCK)"

d=80
while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
Xvfb :$d -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$d
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done

log="$(mktemp)"
( cd "$work" && MORVANTH_FRAME_STATS=1 exec "$bin" ) >"$log" 2>&1 &
app=$!
cleanup() { kill -TERM "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$log"; }
trap cleanup EXIT
win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "| $label | no window appeared |"; exit 1; }
sleep 2                                              # start-up settled

ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
threads() { awk '/^Threads:/ {print $2}' "/proc/$app/status"; }
cores() { awk -v t="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }

t0=$(ticks); sleep 10; t1=$(ticks)
idle=$(cores $((t1 - t0)) 10)
nthreads=$(threads)

# Interaction: ten seconds of mouse sweeps over the page tabs and the page, which
# light up under the pointer, with a key now and then.
geo=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ {print $2}')
w=${geo%x*} h=${geo#*x}
xdotool windowfocus --sync "$win" 2>/dev/null || true
t0=$(ticks); s0=$(date +%s.%N)
end=$(( $(date +%s) + 10 ))
i=0
while [ "$(date +%s)" -lt "$end" ]; do
  x=$(( (i * 37) % (w / 2) + 10 )) y=$(( (i * 29) % (h * 3 / 4) + h / 5 ))
  xdotool mousemove --window "$win" "$x" "$y"
  [ $((i % 40)) -eq 0 ] && xdotool key --window "$win" a
  i=$((i + 1))
  sleep 0.01
done
t1=$(ticks); s1=$(date +%s.%N)
busy_s=$(awk -v a="$s0" -v b="$s1" 'BEGIN { print b - a }')
busy=$(cores $((t1 - t0)) "$busy_s")

kill -TERM "$app"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
wait "$app" 2>/dev/null || true
drawn=$(sed -n 's/.*PLATFORM: [0-9]* frames, \([0-9]*\) drawn.*/\1/p' "$log")
per=$(awk -v t=$((t1 - t0)) -v hz="$hz" -v n="${drawn:-0}" 'BEGIN { if (n > 0) printf "%.1f ms", 1000 * t / hz / n; else print "every frame drawn" }')
printf '| %s | %s %% | %s | %s %% | %s | %s |\n' "$label" "$idle" "$nthreads" "$busy" "${drawn:-all}" "$per"
