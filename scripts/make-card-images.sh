#!/usr/bin/env bash
# Draws the 53 card images under resources/CommonImage/CardImage: the 52 faces, named rank
# then suit letter ("As", "Td", "2c"), and the back, "Ura". Each face is a white card with a
# thin border, the rank and suit in the top-left corner and a large suit in the middle;
# hearts and diamonds are red. Needs ImageMagick's convert and a DejaVu Sans font (found
# through fontconfig, so no machine path is written here).
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/resources/CommonImage/CardImage"
mkdir -p "$out"
font="$(fc-match -f '%{file}' 'DejaVu Sans:bold')"
[ -f "$font" ] || { echo "make-card-images: no DejaVu Sans Bold font found" >&2; exit 1; }

W=120
H=168
# -strip and a fixed date keep the PNGs byte-for-byte the same on every run.
common=(-strip -define png:exclude-chunks=date,time)

card_base() {
  convert -size ${W}x${H} xc:none -fill white -stroke '#444444' -strokewidth 2 \
    -draw "roundrectangle 1,1 $((W - 2)),$((H - 2)) 10,10" "$@"
}

for rank in 2 3 4 5 6 7 8 9 A J K Q T; do
  label="$rank"
  [ "$rank" = T ] && label=10
  for suit in c d h s; do
    case $suit in
      c) glyph='♣' colour='#1a1a1a' ;;
      d) glyph='♦' colour='#c8102e' ;;
      h) glyph='♥' colour='#c8102e' ;;
      s) glyph='♠' colour='#1a1a1a' ;;
    esac
    card_base -font "$font" -stroke none -fill "$colour" \
      -pointsize 30 -gravity NorthWest -annotate +10+6 "$label" \
      -pointsize 26 -annotate +12+42 "$glyph" \
      -pointsize 72 -gravity Center -annotate +0+14 "$glyph" \
      "${common[@]}" "$out/$rank$suit.png"
  done
done

# The back: a dark blue field with a lighter inner frame and a diamond lattice.
convert -size ${W}x${H} xc:none -fill '#1d3a7a' -stroke '#444444' -strokewidth 2 \
  -draw "roundrectangle 1,1 $((W - 2)),$((H - 2)) 10,10" \
  -fill none -stroke '#8fa8e0' -strokewidth 3 -draw "roundrectangle 10,10 $((W - 11)),$((H - 11)) 6,6" \
  -stroke '#3f5fa8' -strokewidth 2 \
  -draw "path 'M 20,20 L 100,148 M 100,20 L 20,148 M 60,20 L 100,84 L 60,148 L 20,84 Z'" \
  "${common[@]}" "$out/Ura.png"

# Cut to 8 bits a sample as the app draws them and squeezed without loss (Debian's zopfli).
python3 "$(dirname "$0")/png8.py" "$out"/*.png > /dev/null
for png in "$out"/*.png; do zopflipng -y "$png" "$png" > /dev/null; done

echo "make-card-images: wrote $(ls "$out"/*.png | wc -l) images to resources/CommonImage/CardImage"
