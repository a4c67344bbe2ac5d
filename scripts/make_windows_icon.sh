#!/usr/bin/env bash
# Makes host/windows/mathloom.ico, the Windows icon, from assets/icons/mathloom.svg.
# Run after the SVG changes and commit the result: a Windows build machine has
# no SVG renderer to make it. Needs Debian's librsvg2-bin and icoutils.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(16 24 32 48 64 256)
for size in "${sizes[@]}"; do
  rsvg-convert -w "$size" -h "$size" "$here/assets/icons/mathloom.svg" -o "$work/$size.png"
done
# The largest size is stored as PNG, as Windows expects; the small ones as bitmaps.
icotool -c -o "$here/host/windows/mathloom.ico" "$work"/{16,24,32,48,64}.png -r "$work/256.png"
