#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
font=DejaVu-Sans-Bold
# Drawn once with ImageMagick; the PNGs are committed, so building never needs it.
# Icon: a folder-blue tile, a clock face and an arrow leaving it.
convert -size 64x64 xc:none \
    -fill '#1f5fa8' -draw 'roundrectangle 2,2 61,61 12,12' \
    -fill white -draw 'circle 26,32 26,12' \
    -fill '#1f5fa8' -draw 'circle 26,32 26,16' \
    -stroke white -strokewidth 4 -draw 'line 26,32 26,20' -draw 'line 26,32 35,32' \
    -stroke none -fill '#ffb020' -draw 'polygon 42,24 58,32 42,40' \
    -fill '#ffb020' -draw 'rectangle 36,29 44,35' \
    -strip -depth 8 -define png:compression-level=9 tavrel.png
# About banner, 360 x 90: the icon on a blue band with the name and what it does.
convert -size 360x90 gradient:'#2a6fc0'-'#123c6e' \
    \( tavrel.png -resize 56x56 \) -geometry +18+17 -composite \
    -font "$font" -fill white -pointsize 30 -annotate +88+46 'Tavrel' \
    -font DejaVu-Sans -fill '#d8e6f7' -pointsize 13 -annotate +90+70 'moves your files on a timer' \
    -strip -depth 8 -colors 64 -define png:compression-level=9 banner.png
