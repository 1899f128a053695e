#!/usr/bin/env bash
# Regenerates docs/screenshot.png: the program's own canvas after start-up,
# rendered headless in a scratch folder seeded like a new user's.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DMORVANTH_TESTS=OFF -DMORVANTH_SANITIZE=OFF >/dev/null
cmake --build "$root/build" --target morvanth_screenshot -j"$(nproc)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$root/scripts/workdir.sh" "$scratch"
mkdir -p "$root/docs"
SDL_VIDEODRIVER=dummy "$root/build/morvanth_screenshot" "$root/docs/screenshot.png" "$scratch"
echo "wrote docs/screenshot.png"
