#!/usr/bin/env bash
# Idle in a real window: the program and an empty SDL window side by side
# under one private X server (Xvfb), with nothing moving. For every page
# (reached with the Down key, held 0.1 s as a hand does) the wake-ups per
# second (context switches of all threads) and the CPU of both over SECONDS.
#   bench_idle.sh EMPTY BIN FOLDER LABEL [SECONDS]   one Markdown row per page
#   bench_idle.sh --header
# EMPTY is benchmarks/empty_window.cpp built. Needs xvfb and xdotool.
# Then, on stderr, one row: ten key taps of 1 ms, 60 ms apart, on Right in tab
# edit on Skills, and by how much they raised the first skill (from 0).
set -euo pipefail
if [ "${1:-}" = "--header" ]; then
  echo "| run | page | wake-ups/s | CPU | empty SDL window: wake-ups/s | empty SDL window: CPU |"
  echo "|---|---|---|---|---|---|"
  exit 0
fi
empty="$1" bin="$2" work="$3" label="$4" seconds="${5:-30}"
hz="$(getconf CLK_TCK)"
pages=(Stats Attributes Skills Classes Quests Guild Abilities Gear Enhancements Register)

. "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"
start_xvfb "1600x1000"

"$empty" >/dev/null 2>&1 &
floor=$!
( cd "$work" && exec "$bin" ) >/dev/null 2>&1 &
app=$!
cleanup() { kill -KILL "$floor" 2>/dev/null || true; kill -TERM "$app" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
window_of "$app" "$label"
xdotool mousemove 0 0                                # the pointer off both windows
sleep 2

switches() { cat /proc/"$1"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s}'; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
for i in "${!pages[@]}"; do
  if [ "$i" -gt 0 ]; then
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool keydown Down sleep 0.1 keyup Down
    xdotool mousemove 0 0
    sleep 1.5                                          # the page settled
  fi
  a0=$(switches "$app") t0=$(ticks "$app") e0=$(switches "$floor") f0=$(ticks "$floor")
  sleep "$seconds"
  a1=$(switches "$app") t1=$(ticks "$app") e1=$(switches "$floor") f1=$(ticks "$floor")
  awk -v l="$label" -v p="${pages[$i]}" -v s="$seconds" -v hz="$hz" -v a=$((a1 - a0)) -v t=$((t1 - t0)) \
      -v e=$((e1 - e0)) -v f=$((f1 - f0)) \
      'BEGIN { printf "| %s | %s | %.2f | %.2f %% | %.2f | %.2f %% |\n", l, p, a / s, 100 * t / hz / s, e / s, 100 * f / hz / s }'
done

# Register -> Stats -> Skills, tab edit, ten short taps of Right.
xdotool windowfocus --sync "$win" 2>/dev/null || true
for _ in 1 2 3; do xdotool keydown Down sleep 0.1 keyup Down sleep 0.2; done
xdotool keydown p sleep 0.1 keyup p sleep 0.3
before=$(awk '{print $1 + 0}' "$work/saves/skills.txt" 2>/dev/null || echo 0)
for _ in $(seq 10); do xdotool keydown Right sleep 0.001 keyup Right sleep 0.06; done
sleep 0.5
after=$(awk '{print $1 + 0}' "$work/saves/skills.txt" 2>/dev/null || echo 0)
xdotool keydown p sleep 0.1 keyup p sleep 0.3
echo "| $label | ten 1 ms taps of Right, 60 ms apart, on Skills | first skill +$((after - before)) (10 expected) |" >&2
