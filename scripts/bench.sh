#!/usr/bin/env bash
# The benchmark, in one command: fills working folders (a new user's, and one
# with every file at the capacities the program allows) and prints Markdown
# tables: start-up and exit, per page the frame times, instructions and
# allocations headless (the quest builder with its target picker among them),
# typing, the largest save changed and unchanged, and the program in a real
# window under Xvfb as a user gets it (start-up beside an empty SDL window,
# idle CPU, threads, CPU while interacting; idle wake-ups and CPU on every
# page beside the empty SDL window; ten 1 ms key taps).
#
#   scripts/bench.sh                      builds this tree (Release, build-bench/) and measures it
#   scripts/bench.sh NAME=BUILD_DIR ...   measures those builds side by side; each holds
#                                         morvanth and morvanth_bench built from its own tree
# Environment: BENCH_FRAMES (frames per page and kind, default 60), BENCH_CALLGRIND=0 skips
# the instruction counts (valgrind), BENCH_WINDOW=0 skips the real window (xvfb, xdotool),
# BENCH_WINDOW_SIZES and BENCH_WINDOW_PATHS narrow its runs (default "1440x960 1800x1200" and
# "window canvas"), BENCH_STARTS sets the rounds of real-window starts (default 15),
# BENCH_IDLE_SECONDS sets the idle measure per page (default 30, 0 skips it).
# Speed is measured here, never in the tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
frames="${BENCH_FRAMES:-60}"
grind_frames=3

builds=()
if [ $# -eq 0 ]; then
  "$root/scripts/deps.sh"
  cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DMORVANTH_TESTS=OFF \
        -DMORVANTH_SANITIZE=OFF >/dev/null
  cmake --build "$root/build-bench" --target morvanth morvanth_bench -j"$(nproc)" >/dev/null
  builds=("this=$root/build-bench")
else
  builds=("$@")
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
c++ -O2 -shared -fPIC -o "$scratch/present_count.so" "$root/benchmarks/present_count.cpp" -ldl
# shellcheck disable=SC2046
c++ -O2 -o "$scratch/empty_window" "$root/benchmarks/empty_window.cpp" $(pkg-config --cflags --libs sdl2)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Folder DATA (default or full) for build NAME; normalised by one start first,
# so every measured start is a repeat start, as a user's is.
folder() {
  local name="$1" data="$2" dir="$scratch/$1-$2" bin="$3"
  if [ ! -d "$dir" ]; then
    "$root/scripts/workdir.sh" "$dir" >/dev/null
    [ "$data" = full ] && "$bin/morvanth_bench" fill "$dir"
    "$bin/morvanth_bench" start "$dir" warm-up 1 >/dev/null
  fi
  echo "$dir"
}

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores;" \
     "$(uname -sr); load average $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%F %H:%M UTC')"
echo

echo "### Start-up to the first frame and shutdown with every save, headless (median of 6 starts)"
echo
echo "| build / data | start-up | shutdown |"
echo "|---|---|---|"
for b in "${builds[@]}"; do
  name="${b%%=*}" bin="${b#*=}"
  for data in default full; do
    "$bin/morvanth_bench" start "$(folder "$name" "$data" "$bin")" "$name / $data" 7
  done
done
echo

echo "### Backups at start-up, headless (median of 9): start-up's share / the copy after the first frame"
echo
echo "| build / data | files unchanged | one save changed, 20 backups kept | the folder's first backup |"
echo "|---|---|---|---|"
for b in "${builds[@]}"; do
  name="${b%%=*}" bin="${b#*=}"
  for data in default full; do
    # On a copy: the measurement writes saves and makes backups.
    copy="$scratch/backup-$name-$data"
    rm -rf "$copy"
    cp -a "$(folder "$name" "$data" "$bin")" "$copy"
    "$bin/morvanth_bench" backup "$copy" "$name / $data" 9 2>/dev/null || echo "| $name / $data | no backups in this build | | |"
    rm -rf "$copy"
  done
done
echo

echo "### Frames, headless (median of $frames; mallocs per frame)"
echo
echo "| build / data | page | drawn | unchanged | switching pages | mallocs drawn: this program / libraries | mallocs unchanged: this program / libraries |"
echo "|---|---|---|---|---|---|---|"
saves=()
for b in "${builds[@]}"; do
  name="${b%%=*}" bin="${b#*=}"
  for data in default full; do
    "$bin/morvanth_bench" run "$(folder "$name" "$data" "$bin")" "$name / $data" "$frames" \
      2>"$scratch/save.txt"
    [ "$data" = full ] && saves+=("$(grep '^|' "$scratch/save.txt")")
  done
done
echo

echo "### Largest save (50 saves that change the file, then 50 that do not) and typing, headless"
echo
echo "| build / data | what | time | pictures changed |"
echo "|---|---|---|---|"
for s in "${saves[@]}"; do echo "$s"; done
echo

if [ "${BENCH_CALLGRIND:-1}" != 0 ] && command -v valgrind >/dev/null; then
  echo "### Instructions per frame, headless (callgrind, millions)"
  echo
  echo "| build / data | page | drawn | unchanged | switching pages |"
  echo "|---|---|---|---|---|"
  for b in "${builds[@]}"; do
    name="${b%%=*}" bin="${b#*=}"
    for data in default full; do
      out="$scratch/grind-$name-$data"
      mkdir -p "$out"
      dir="$(folder "$name" "$data" "$bin")"
      valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
        "$bin/morvanth_bench" run "$dir" x "$grind_frames" >/dev/null 2>&1 || true
      # One dump per page and kind: "desc: Trigger: Client Request: Stats|drawn", "summary: IR".
      for f in $(ls -v "$out"/cg.*.*); do           # in the order they were dumped
        awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); key = $0 }
             /^summary: / { print key "|" $2 }' "$f"
      done >"$out/ir.txt"
      grep -v '^save:' "$out/ir.txt" | awk -F'|' -v label="$name / $data" -v n="$grind_frames" '
        { if (!($1 in seen)) { seen[$1] = 1; order[++pages] = $1 } ir[$1, $2] = $3 / n / 1e6 }
        END { for (i = 1; i <= pages; i++) { p = order[i]
                printf "| %s | %s | %.2f | %.3f | %.2f |\n", label, p, ir[p, "drawn"], ir[p, "unchanged"], ir[p, "switching"] } }'
      grep '^save:' "$out/ir.txt" >>"$scratch/grind-saves.txt" || true
      sed -i "s|^save:|$name / $data\||" "$scratch/grind-saves.txt"
    done
  done
  echo

  echo "### Largest save, headless (callgrind, millions of instructions a save)"
  echo
  echo "| build / data | file | changed | unchanged |"
  echo "|---|---|---|---|"
  [ -f "$scratch/grind-saves.txt" ] && awk -F'|' -v n="$grind_frames" '
    { k = $1 "|" $2; if (!(k in seen)) { seen[k] = 1; order[++c] = k } ir[k, $3] = $4 / n / 1e6 }
    END { for (i = 1; i <= c; i++) { split(order[i], a, "|")
            printf "| %s | %s | %.3f | %.3f |\n", a[1], a[2], ir[order[i], "changed"], ir[order[i], "unchanged"] } }' \
    "$scratch/grind-saves.txt"
  echo

  echo "### Tree graph, unchanged frame, headless (callgrind, millions of instructions)"
  echo
  echo "| build | 10 nodes | 80 nodes |"
  echo "|---|---|---|"
  for b in "${builds[@]}"; do
    name="${b%%=*}" bin="${b#*=}"
    out="$scratch/graph-$name"
    mkdir -p "$out"
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
      "$bin/morvanth_bench" graph "$(folder "$name" full "$bin")" x "$grind_frames" >/dev/null 2>&1 || true
    for f in $(ls -v "$out"/cg.*.*); do
      awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: Tree graph /, ""); key = $0 }
           /^summary: / { print key "|" $2 }' "$f"
    done | awk -F'|' -v label="$name" -v n="$grind_frames" '
      { ir[$1] = $3 / n / 1e6 }
      END { printf "| %s | %.2f | %.2f |\n", label, ir["10"], ir["80"] }'
  done
  echo
fi

if [ "${BENCH_WINDOW:-1}" != 0 ] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  echo "### Real window under Xvfb, default renderer and settings"
  echo
  echo "Each build drawn at the window's scale and, with MORVANTH_SCALE=canvas, as the canvas"
  echo "upscaled, at two window sizes."
  echo
  "$root/scripts/bench_window.sh" --header
  for b in "${builds[@]}"; do
    name="${b%%=*}" bin="${b#*=}"
    for size in ${BENCH_WINDOW_SIZES:-1440x960 1800x1200}; do
      for path in ${BENCH_WINDOW_PATHS:-window canvas}; do
        for data in default full; do
          unset SDL_VIDEODRIVER
          MORVANTH_SCALE="$path" BENCH_WINDOW_SIZE="$size" \
            "$root/scripts/bench_window.sh" \
            "$scratch/present_count.so" "$bin/morvanth" "$(folder "$name" "$data" "$bin")" \
            "$name / $data / $path / $size" || true
          export SDL_VIDEODRIVER=dummy
        done
      done
    done
  done
  echo
fi

if [ "${BENCH_WINDOW:-1}" != 0 ] && command -v Xvfb >/dev/null; then
  rounds="${BENCH_STARTS:-15}"
  echo "### Start-up to the first present in a real window, beside the empty SDL window ($rounds rounds)"
  echo
  "$root/scripts/bench_startup.sh" --header
  for data in default full; do
    runs=()
    for b in "${builds[@]}"; do
      name="${b%%=*}" bin="${b#*=}"
      runs+=("$name / $data=$bin/morvanth=$(folder "$name" "$data" "$bin")")
    done
    unset SDL_VIDEODRIVER
    "$root/scripts/bench_startup.sh" "$scratch/present_count.so" "$scratch/empty_window" "$rounds" "${runs[@]}" || true
    export SDL_VIDEODRIVER=dummy
  done
  echo
fi

if [ "${BENCH_WINDOW:-1}" != 0 ] && [ "${BENCH_IDLE_SECONDS:-30}" != 0 ] && command -v Xvfb >/dev/null &&
   command -v xdotool >/dev/null; then
  echo "### Idle in a real window beside an empty SDL window, nothing moving (${BENCH_IDLE_SECONDS:-30} s a page)"
  echo
  "$root/scripts/bench_idle.sh" --header
  : >"$scratch/taps.txt"
  for b in "${builds[@]}"; do
    name="${b%%=*}" bin="${b#*=}"
    unset SDL_VIDEODRIVER
    copy="$scratch/idle-$name"
    rm -rf "$copy"
    cp -a "$(folder "$name" default "$bin")" "$copy"
    "$root/scripts/bench_idle.sh" "$scratch/empty_window" "$bin/morvanth" "$copy" "$name" \
      "${BENCH_IDLE_SECONDS:-30}" 2>>"$scratch/taps.txt" || true
    export SDL_VIDEODRIVER=dummy
  done
  echo
  echo "### Key taps of 1 ms in a real window"
  echo
  echo "| run | what | result |"
  echo "|---|---|---|"
  grep '^|' "$scratch/taps.txt" || true
  echo
fi
