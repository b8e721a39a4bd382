#!/usr/bin/env bash
# Renders the program's artwork (resources/*.svg) into the Windows icons that the Win32
# front end builds in (resources/win32/*.ico). Run once after changing a picture and check
# the icons in: a Windows build has no SVG renderer. Small sizes are stored as 32-bit
# bitmaps with alpha, the 256 px one as PNG, as Windows' own icons are.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {  # render NAME SIZE...
    local name=$1
    shift
    local frames=()
    for size in "$@"; do
        rsvg-convert -w "$size" -h "$size" -f png -o "$work/$name-$size.png" "resources/$name.svg"
        frames+=("$work/$name-$size.png")
    done
    convert "${frames[@]}" -define icon:format=bmp "resources/win32/$name.ico"
}

# The program's icon: the taskbar, Explorer, the window's title bar and the tray, at
# 96 to 192 dpi.
render sortwick 16 20 24 32 40 48 64 256
# The toolbar's pictures: 32 px at 96 dpi and the sizes it scales to at higher ones.
for name in save delete move tray exit; do
    render "$name" 32 40 48 64
done
ls -l resources/win32/*.ico
