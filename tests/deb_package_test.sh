#!/usr/bin/env bash
# CPack builds the .deb from the build tree: it depends on the Debian runtime
# packages of SDL2 and SDL2_ttf (no image library), and holds the installed layout.
. "$(dirname "${BASH_SOURCE[0]}")/install_support.sh"
"$cpack_cmd" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || {
    cat "$tmp/cpack.log"
    echo "FAILED: cpack"
    exit 1
}
debs=("$tmp"/out/*.deb)
check "cpack made one .deb (${debs[*]})" test ${#debs[@]} -eq 1 -a -f "${debs[0]}"
deb=${debs[0]}

dpkg-deb -I "$deb" >"$tmp/info" || echo "FAILED: dpkg-deb -I"
depends=$(sed -n 's/^ Depends: //p' "$tmp/info")
# Depends is a comma-separated list; each wanted package must be one of its items.
for pkg in libsdl2-2.0-0 libsdl2-ttf-2.0-0; do
    check "Depends lists $pkg: $depends" grep -Eq "(^|, )$pkg( \(|,|$)" <<<"$depends"
done
check "Depends names no image library: $depends" bash -c '! grep -Eq "image|png|jpeg|tiff|webp" <<<"$1"' _ "$depends"
check "the package is morvanth" grep -q '^ Package: morvanth$' "$tmp/info"
check "the package is a game" grep -q '^ Section: games$' "$tmp/info"

dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/contents"
for path in ./usr/bin/morvanth ./usr/libexec/morvanth/morvanth ./usr/share/morvanth/levels.txt \
            ./usr/share/applications/morvanth.desktop \
            ./usr/share/icons/hicolor/256x256/apps/morvanth.png \
            ./usr/share/icons/hicolor/scalable/apps/morvanth.svg; do
    check "the package holds $path" grep -qx "$path" "$tmp/contents"
done

# Unpacked, the command finds its program and tells the package's version.
dpkg-deb -x "$deb" "$tmp/root"
version=$(sed -n 's/^ Version: //p' "$tmp/info")
check "the unpacked command tells version $version" \
    test "$("$tmp/root/usr/bin/morvanth" --version)" = "morvanth $version"
check "the unpacked program is executable" test -x "$tmp/root/usr/libexec/morvanth/morvanth"
finish
