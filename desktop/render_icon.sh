#!/usr/bin/env bash
# Renders the hicolor PNG icons (desktop/icons/NxN.png) from morvanth.svg, and
# the window's own icon (icons/64x64.rgba, the 64 x 64 pixels as raw RGBA rows,
# built into the program). Needs rsvg-convert (librsvg2-bin) and ImageMagick;
# the build needs neither, since the results are kept in the repository.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$here/icons"
for size in 16 22 24 32 48 64 128 256 512; do
    rsvg-convert -w "$size" -h "$size" "$here/morvanth.svg" -o "$here/icons/${size}x${size}.png"
done
convert "$here/icons/64x64.png" -depth 8 "rgba:$here/icons/64x64.rgba"
echo "wrote desktop/icons/"
