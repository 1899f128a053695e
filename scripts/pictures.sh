#!/usr/bin/env bash
# Saves a PNG of every screen state the tests walk through (all tabs, modals,
# forms and pickers) into a folder, default /tmp/morvanth-pictures, by running
# the tests headless with MORVANTH_PICTURES set. A gtest filter may follow.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-/tmp/morvanth-pictures}"
filter="${2:-*}"
mkdir -p "$out"
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DMORVANTH_SANITIZE=ON >/dev/null
cmake --build "$root/build-test" --target morvanth_tests -j"$(nproc)"
MORVANTH_PICTURES="$(cd "$out" && pwd)" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$root/build-test/morvanth_tests" --gtest_filter="$filter" >/dev/null
echo "wrote $(ls "$out"/*.png | wc -l) pictures to $out"
