#!/usr/bin/env bash
# Draws the program's icon and bitmaps into this folder. The PNGs are committed; run this again
# only to change them (needs ImageMagick and fonts-dejavu-core).
set -euo pipefail
cd "$(dirname "$0")"

font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -r "$font" ] || { echo "draw.sh: $font is missing (install fonts-dejavu-core)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The sixteen colours of the standard VGA palette: the icon uses only these.
convert -size 16x1 xc:black \
  -fill '#000080' -draw 'point 1,0' -fill '#008000' -draw 'point 2,0' \
  -fill '#008080' -draw 'point 3,0' -fill '#800000' -draw 'point 4,0' \
  -fill '#800080' -draw 'point 5,0' -fill '#808000' -draw 'point 6,0' \
  -fill '#C0C0C0' -draw 'point 7,0' -fill '#808080' -draw 'point 8,0' \
  -fill '#0000FF' -draw 'point 9,0' -fill '#00FF00' -draw 'point 10,0' \
  -fill '#00FFFF' -draw 'point 11,0' -fill '#FF0000' -draw 'point 12,0' \
  -fill '#FF00FF' -draw 'point 13,0' -fill '#FFFF00' -draw 'point 14,0' \
  -fill '#FFFFFF' -draw 'point 15,0' "$tmp/vga16.png"

# Keeps an icon to the palette, with its fully transparent pixels as the icon's mask.
to_palette() {
  convert "$1" \( -clone 0 -alpha off +dither -remap "$tmp/vga16.png" \) \
    \( -clone 0 -alpha extract -threshold 50% \) -delete 0 \
    -alpha off -compose CopyOpacity -composite -strip PNG8:"$2"
}

# Icon, 32 x 32: a navy floppy with a cut corner, a silver shutter and a white label, drawn
# pixel by pixel (no anti-aliasing) so that it keeps to the sixteen colours.
convert -size 32x32 xc:none +antialias \
  -fill '#000080' -stroke black -strokewidth 1 \
  -draw 'polygon 1,1 27,1 30,4 30,30 1,30' \
  -stroke none -fill '#0000FF' -draw 'line 2,2 7,2' -draw 'line 2,2 2,29' \
  -fill '#C0C0C0' -stroke black -draw 'rectangle 8,1 23,11' \
  -stroke none -fill '#000080' -draw 'rectangle 17,3 20,9' \
  -fill white -draw 'line 9,2 22,2' \
  -fill white -stroke black -draw 'rectangle 5,15 26,30' \
  -stroke none -fill '#0000FF' -draw 'line 7,19 24,19' -draw 'line 7,23 24,23' \
  -fill '#808080' -draw 'line 7,27 18,27' \
  -fill black -draw 'rectangle 3,26 3,28' \
  "$tmp/icon32.png"
to_palette "$tmp/icon32.png" mainframe-32.png

# Icon, 16 x 16: the same floppy with fewer details.
convert -size 16x16 xc:none +antialias \
  -fill '#000080' -stroke black -strokewidth 1 \
  -draw 'polygon 0,0 13,0 15,2 15,15 0,15' \
  -fill '#C0C0C0' -draw 'rectangle 4,0 11,5' \
  -stroke none -fill '#000080' -draw 'rectangle 8,1 9,4' \
  -fill white -stroke black -draw 'rectangle 2,8 13,15' \
  -stroke none -fill '#0000FF' -draw 'line 4,10 11,10' -draw 'line 4,12 11,12' \
  "$tmp/icon16.png"
to_palette "$tmp/icon16.png" mainframe-16.png

# Main picture, 100 x 250: the product name set vertically, reading upwards, on a deep blue
# band, with a small floppy below it.
convert -size 100x250 gradient:'#0B2A6F-#1565C0' \
  -fill none -stroke '#FFFFFF30' -strokewidth 1 \
  -draw 'line 14,8 14,242' -draw 'line 86,8 86,242' \
  -fill '#0A1F55' -stroke '#FFFFFFD0' -strokewidth 1.5 \
  -draw 'polygon 32,202 63,202 68,207 68,238 32,238' \
  -stroke none -fill '#C8D3E6' -draw 'rectangle 40,203 60,215' \
  -fill '#0A1F55' -draw 'rectangle 52,205 56,213' \
  -fill white -draw 'rectangle 37,222 63,237' \
  -fill '#1565C0' -draw 'line 40,227 60,227' -draw 'line 40,232 56,232' \
  -depth 8 "$tmp/band.png"
convert -background none -fill white -font "$font" -pointsize 32 label:Quorvane \
  -rotate -90 "$tmp/name.png"
convert -background none -fill '#00000070' -font "$font" -pointsize 32 label:Quorvane \
  -rotate -90 -blur 0x2 "$tmp/shadow.png"
convert "$tmp/band.png" \
  "$tmp/shadow.png" -gravity north -geometry +2+14 -composite \
  "$tmp/name.png" -gravity north -geometry +0+12 -composite \
  -alpha off -depth 8 -strip main-picture.png

# Wizard picture, 126 x 126: a 3.5-inch floppy disk seen from its label side.
convert -size 126x126 gradient:'#FFFFFF-#DCE3EC' \
  -fill '#00000033' -draw 'polygon 17,15 108,15 117,24 117,118 17,118' -blur 0x2 \
  -fill '#22324D' -stroke '#101828' -strokewidth 1.5 \
  -draw 'polygon 13,11 104,11 113,20 113,114 13,114' \
  -stroke '#3C5580' -strokewidth 1 -draw 'line 15,13 35,13' -draw 'line 15,13 15,112' \
  -fill '#D0D4DA' -stroke '#7A828E' -strokewidth 1 -draw 'rectangle 36,11 90,50' \
  -fill '#F2F4F7' -stroke none -draw 'rectangle 38,13 88,17' \
  -fill '#22324D' -draw 'roundrectangle 66,18 78,45 2,2' \
  -fill '#9AA2AE' -draw 'rectangle 36,44 90,50' \
  -fill '#FAFAF5' -stroke '#8E96A3' -strokewidth 1 -draw 'rectangle 24,62 102,114' \
  -stroke '#5B8DD6' -strokewidth 1.5 -draw 'line 30,76 96,76' -draw 'line 30,88 96,88' \
  -draw 'line 30,100 80,100' \
  -stroke none -fill '#101828' -draw 'rectangle 16,101 21,108' \
  -fill '#101828' -draw 'rectangle 106,101 110,106' \
  -fill '#F2B233' -font "$font" -pointsize 9 -draw 'text 28,72 "1.44 MB"' \
  -alpha off -depth 8 -strip wizard-picture.png

# The icon at the larger sizes of the desktop's icon theme (dist/icons): the 32 x 32 one with
# each pixel made a square, so that it stays the same picture.
mkdir -p ../../dist/icons
for size in 64 128 256; do
  convert mainframe-32.png -filter point -resize "${size}x${size}" -strip \
    "../../dist/icons/quorvane-$size.png"
done
