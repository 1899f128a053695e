#!/usr/bin/env bash
# Builds the Debian package (a release build in build-deb/) and prints its path.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build-deb"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVANTH_TESTS=OFF -DMORVANTH_SANITIZE=OFF >/dev/null
cmake --build "$build" --target morvanth -j"$(nproc)"
rm -f "$build"/morvanth_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/morvanth_*.deb
