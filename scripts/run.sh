#!/usr/bin/env bash
# Builds the program and starts it in the user's working folder
# (default ~/morvanth, or the folder given as the first argument).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DMORVANTH_TESTS=OFF -DMORVANTH_SANITIZE=OFF >/dev/null
cmake --build "$root/build" --target morvanth -j"$(nproc)"
work="${1:-$HOME/morvanth}"
"$root/scripts/workdir.sh" "$work"
cd "$work"
exec "$root/build/morvanth"
