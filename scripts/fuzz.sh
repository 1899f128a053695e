#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for
# SECONDS (default 60), JOBS at a time (default 4), in a tmpfs working folder.
# The grown corpora and any findings stay in build-fuzz/; the seeds in
# fuzz/corpus/ are only read. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
jobs="${JOBS:-4}"
build="$root/build-fuzz"

command -v clang++ >/dev/null || { echo "fuzz.sh needs clang (apt-get install clang)" >&2; exit 1; }
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANTH_FUZZ=ON -DMORVANTH_TESTS=OFF -DMORVANTH_SANITIZE=OFF >/dev/null
if ! out=$(cmake --build "$build" -j"$(nproc)" 2>&1); then echo "$out" >&2; exit 1; fi
grep -iE 'warning' <<<"$out" >&2 || true

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

work="${FUZZ_WORKDIR:-/dev/shm}"
[ -d "$work" ] && [ -w "$work" ] || work="${TMPDIR:-/tmp}"
export FUZZ_WORKDIR="$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

run_one() {
  local t="$1" corpus="$build/corpus/$1" found="$build/findings/$1"
  mkdir -p "$corpus" "$found"
  "$build/fuzz/fuzz_$t" "$corpus" "$root/fuzz/corpus/$t" -max_total_time="$seconds" \
    -max_len=16384 -timeout=10 -rss_limit_mb=2048 -dict="$root/fuzz/formats.dict" \
    -artifact_prefix="$found/" -print_final_stats=1 >"$build/findings/$t.log" 2>&1 || true
}
export -f run_one
export build root seconds

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

status=0
printf '%-22s %12s %8s %10s %s\n' target executions corpus bytes findings
for t in "${targets[@]}"; do
  log="$build/findings/$t.log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  files=$(find "$build/corpus/$t" -type f | wc -l)
  bytes=$(find "$build/corpus/$t" -type f -printf '%s\n' | awk '{s+=$1} END {print s+0}')
  findings=$(find "$build/findings/$t" -type f | wc -l)
  printf '%-22s %12s %8s %10s %s\n' "$t" "$execs" "$files" "$bytes" "$findings"
  [ "$findings" -eq 0 ] || status=1
done
[ $status -eq 0 ] || echo "findings: $build/findings/<target>/ (logs beside them)"
exit $status
