#!/usr/bin/env bash
# Renders resources/sortwick.svg into the PNG sizes of the hicolor theme under
# resources/icons/. Run after changing the artwork and check the results in; builds do not
# run it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh icons
app_id=io.github.sortwick.Sortwick
for size in 16 22 24 32 48 64 128 256; do
    folder=resources/icons/hicolor/${size}x${size}/apps
    mkdir -p "$folder"
    rsvg-convert -w "$size" -h "$size" resources/sortwick.svg -o "$folder/$app_id.png"
done
