#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
font=DejaVu-Sans-Bold
# Drawn once with ImageMagick; the PNGs are committed, so building never needs it.
# Icon: a folder-blue tile, a clock face and an arrow leaving it, drawn at 256 pixels
# and scaled down for the sizes the program and the desktop use.
convert -size 256x256 xc:none \
    -fill '#1f5fa8' -draw 'roundrectangle 8,8 247,247 48,48' \
    -fill white -draw 'circle 104,128 104,48' \
    -fill '#1f5fa8' -draw 'circle 104,128 104,64' \
    -stroke white -strokewidth 16 -draw 'line 104,128 104,80' -draw 'line 104,128 140,128' \
    -stroke none -fill '#ffb020' -draw 'polygon 168,96 232,128 168,160' \
    -fill '#ffb020' -draw 'rectangle 144,116 176,140' \
    -strip -depth 8 -define png:compression-level=9 icons/tavrel-256.png
for size in 48 128; do
    convert icons/tavrel-256.png -resize ${size}x${size} -strip -define png:compression-level=9 \
        icons/tavrel-$size.png
done
convert icons/tavrel-256.png -resize 64x64 -strip -define png:compression-level=9 tavrel.png
# About banner, 360 x 90: the icon on a blue band with the name. The line under the name,
# what it does, is drawn by the About dialog in the language shown (13 pixels, #d8e6f7, its
# baseline starting at 90,70).
convert -size 360x90 gradient:'#2a6fc0'-'#123c6e' \
    \( icons/tavrel-256.png -resize 56x56 \) -geometry +18+17 -composite \
    -font "$font" -fill white -pointsize 30 -annotate +88+46 'Tavrel' \
    -strip -depth 8 -colors 64 -define png:compression-level=9 banner.png
# The Windows icon holds the sizes Windows asks for.
convert icons/tavrel-256.png -define icon:auto-resize=64,48,32,16 tavrel.ico
