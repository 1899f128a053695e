#!/usr/bin/env bash
# Saves a PNG of every Gear and Enhancements view (slot board, picker, You Own,
# create form, database with its dialog, enhancement list and form) into a
# folder, default /tmp/gearshots, by running the layout tests headless.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-/tmp/gearshots}"
mkdir -p "$out"
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DMORVANTH_SANITIZE=ON >/dev/null
cmake --build "$root/build-test" --target morvanth_tests -j16
GEAR_SHOTS="$(cd "$out" && pwd)" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$root/build-test/morvanth_tests" --gtest_filter='GearLayoutTest.*'
echo "wrote $out/*.png"
