#!/usr/bin/env bash
# Start-up to the first present in a real window, beside the empty SDL window:
# rounds of one start each (the empty window first, then every program in
# turn), each start after a short pause so that none follows a closing one,
# all under one private X server (Xvfb). Prints one Markdown row per program:
# its median and range, the empty window's median and the ratio of the two.
#   bench_startup.sh SHIM EMPTY_WINDOW ROUNDS LABEL=BIN=FOLDER...
#   bench_startup.sh --header
# SHIM is benchmarks/present_count.cpp built as a shared library; a program
# started in FOLDER is ended with SIGTERM once it has presented.
set -euo pipefail
if [ "${1:-}" = "--header" ]; then
  echo "| run | starts | start-up to the first present: median (range) | empty SDL window's median | ratio |"
  echo "|---|---|---|---|---|"
  exit 0
fi
shim="$1" empty="$2" rounds="$3"
shift 3

. "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"
start_xvfb 1600x1000
log="$(mktemp)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$log"' EXIT

# Milliseconds from launch to the first present of BIN started in FOLDER.
one() {
  sleep 0.3
  local launched shown pid
  launched="$(date +%s.%N)"
  ( cd "$2" && LD_PRELOAD="$shim" exec "$1" ) >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1000); do grep -q '^PRESENTS: first' "$log" && break; sleep 0.005; done
  shown=$(sed -n 's/^PRESENTS: first at \([0-9.]*\).*/\1/p' "$log" | head -n 1)
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$shown" ] && awk -v a="$launched" -v b="$shown" 'BEGIN { printf "%.1f\n", 1000 * (b - a) }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

declare -A times
floor=""
for _ in $(seq "$rounds"); do
  floor+="$(one "$empty" /tmp) "
  for run in "$@"; do
    label="${run%%=*}" rest="${run#*=}"
    times[$label]+="$(one "${rest%%=*}" "${rest#*=}") "
  done
done
floorMedian=$(printf '%s\n' $floor | median)
for run in "$@"; do
  label="${run%%=*}"
  # shellcheck disable=SC2086
  m=$(printf '%s\n' ${times[$label]} | median)
  # shellcheck disable=SC2086
  range=$(printf '%s\n' ${times[$label]} | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s–%s", lo, hi }')
  n=$(printf '%s\n' ${times[$label]} | grep -c . || true)
  printf '| %s | %s | %s ms (%s) | %s ms | %s |\n' "$label" "$n" "$m" "$range" "$floorMedian" \
    "$(awk -v m="$m" -v f="$floorMedian" 'BEGIN { if (f > 0) printf "%.2f", m / f; else print "n/a" }')"
done
