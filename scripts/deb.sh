#!/usr/bin/env bash
# Builds the Debian package and prints its path: a build with Debian's own
# flags in build-deb/ (or the folder given), laid out as Debian's games policy
# asks, packed by CPack. MORVANTH_MAINTAINER names the maintainer; with
# MORVANTH_NO_DEPS set the build packages are not checked (the tests set it).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-deb}"
[ -n "${MORVANTH_NO_DEPS:-}" ] || "$root/scripts/deps.sh"
cd "$root"
# PIE, RELRO with BIND_NOW, _FORTIFY_SOURCE and the stack protector; the build
# type None adds no flags of its own to these.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
maintainer=()
[ -z "${MORVANTH_MAINTAINER:-}" ] || maintainer=("-DMORVANTH_MAINTAINER=$MORVANTH_MAINTAINER")
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DMORVANTH_TESTS=OFF -DMORVANTH_SANITIZE=OFF \
      -DMORVANTH_DEB_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr "-DCMAKE_CXX_FLAGS=$cxxflags" \
      "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "${maintainer[@]}" >/dev/null
cmake --build "$build" --target morvanth morvanth_docs -j"$(nproc)" >/dev/null
rm -f "$build"/morvanth_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/morvanth_*.deb
