#!/usr/bin/env bash
# Renders morvanth.png (256 x 256) from morvanth.svg; needs rsvg-convert (librsvg2-bin).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rsvg-convert -w 256 -h 256 "$here/morvanth.svg" -o "$here/morvanth.png"
echo "wrote desktop/morvanth.png"
