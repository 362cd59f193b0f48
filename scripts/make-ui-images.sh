#!/usr/bin/env bash
# Draws the interface images under resources/Layout: white rounded shapes that the templates
# tint (faces and selection rings, one image per control size so corners are never stretched),
# the slot-button face of the range copy popup (already grey, because the popup darkens the
# current slot's face by tinting it), the settings gear and the two developer banners. The
# banners are drawn at twice their size with a sheet description of 2 pixels per unit, so their
# text stays sharp on large screens. Needs ImageMagick's convert and the Noto Sans CJK JP fonts
# (found through fontconfig, so no machine path is written here).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)/resources/Layout"
ui="$root/UI"
mkdir -p "$ui" "$root/Popup_Setting" "$root/Popup_RangeCopy"
bold="$(fc-match -f '%{file}' 'Noto Sans CJK JP:bold')"
regular="$(fc-match -f '%{file}' 'Noto Sans CJK JP:regular')"
[ -f "$bold" ] || { echo "make-ui-images: no Noto Sans CJK JP font found" >&2; exit 1; }
# -strip and no time chunks keep the PNGs byte-for-byte the same on every run.
common=(-strip -define png:exclude-chunks=date,time)

# face W H R: a white filled rounded rectangle of W × H pixels with corner radius R.
face() {
  local w=$1 h=$2 r=$3
  convert -size "${w}x${h}" xc:none -fill white -stroke none \
    -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) $r,$r" "${common[@]}" "$ui/Face_${w}x${h}.png"
}

# ring W H R T: the outline of the same shape, T pixels thick, for selection highlights.
ring() {
  local w=$1 h=$2 r=$3 t=$4
  local o=$(((t + 1) / 2))
  convert -size "${w}x${h}" xc:none -fill none -stroke white -strokewidth "$t" \
    -draw "roundrectangle $o,$o $((w - 1 - o)),$((h - 1 - o)) $r,$r" "${common[@]}" "$ui/Ring_${w}x${h}.png"
}

# Editor screen.
face 96 34 8;   ring 96 34 8 2      # slot tabs
face 190 34 8                       # Load
face 40 34 8                        # Settings
face 76 84 10;  ring 76 84 10 3     # suit toggles
face 156 72 10; ring 156 72 10 3    # out-of-range toggle
face 156 52 10                      # Reset
face 76 52 10                       # Undo, Redo
face 100 56 10                      # mix displays
face 56 56 10                       # percentage buttons
# Popups.
face 540 360 18; ring 540 360 18 2  # range copy panel
face 600 380 18; ring 600 380 18 2  # settings panel
face 180 52 10                      # Close
face 200 60 12; ring 200 60 12 3    # language buttons
face 44 44 22                       # back button (round)
# The drill: the editor's header controls, then the drill screen.
face 130 34 8                       # Drill
face 110 34 8;  ring 110 34 8 2     # mistake map toggle
face 76 30 8;   ring 76 30 8 2      # the equity control's buttons and map toggle
face 600 420 18                     # deal and feedback panels
face 190 76 12                      # Raise, Call, Fold
face 56 40 8;   ring 56 40 8 2      # share steps
face 120 92 12                      # Answer
face 290 52 10                      # settings

# The slot buttons of the range copy popup: a light slate face, a shade lighter at the top.
convert -size 220x64 gradient:'#687b94'-'#52627a' -alpha set \
  \( -size 220x64 xc:none -fill white -draw "roundrectangle 0,0 219,63 12,12" \) \
  -compose DstIn -composite -depth 8 "${common[@]}" "PNG32:$root/Popup_RangeCopy/ButtonLong_Gray.png"

# A gear: eight teeth around a disc with a hole, white so that the template tints it; drawn
# at 88 pixels and shrunk so the edges come out smooth.
convert -size 88x88 xc:none -fill white \
  -draw "translate 44,44 rectangle -8,-40 8,40" -draw "translate 44,44 rotate 45 rectangle -8,-40 8,40" \
  -draw "translate 44,44 rotate 90 rectangle -8,-40 8,40" -draw "translate 44,44 rotate 135 rectangle -8,-40 8,40" \
  -draw "circle 44,44 44,14" \
  \( -size 88x88 xc:none -fill white -draw "circle 44,44 44,30" \) -compose DstOut -composite \
  -resize 22x22 "${common[@]}" "$ui/Gear.png"

# The developer banners, 500 × 120 units drawn at 1000 × 240 pixels.
banner() {
  local file=$1 headline=$2 sub=$3
  convert -size 1000x240 gradient:'#3b2f8f'-'#1e6fb8' -rotate -90 -resize 1000x240\! \
    \( -size 1000x240 xc:none -fill white -draw "roundrectangle 0,0 999,239 36,36" \) \
    -compose DstIn -composite -compose Over \
    -fill '#ffffff18' -draw "circle 880,40 1010,40" -draw "circle 960,220 1040,220" \
    -fill white -stroke none -font "$bold" -pointsize 52 -gravity West -annotate +56-26 "$headline" \
    -fill '#dfe8ff' -font "$regular" -pointsize 34 -gravity West -annotate +58+42 "$sub" \
    -fill white -font "$bold" -pointsize 72 -gravity East -annotate +56+0 "›" \
    "${common[@]}" "$root/Popup_Setting/$file.png"
  printf '{ "pixelsPerUnit": 2, "sprites": [ { "name": "%s", "rect": [0, 0, 1000, 240] } ] }\n' "$file" \
    >"$root/Popup_Setting/$file.sprites.json"
}
banner QuendrixBanner "Quendrix のアプリ" "ほかのアプリもチェック"
banner QuendrixBanner_en "Apps by Quendrix" "See our other apps"

# ImageMagick writes 16 bits a sample for some of these; the app draws 8, so they are cut to 8
# bits as the desktop's reader cuts them and squeezed without loss (Debian's zopfli), which
# roughly halves what the page downloads.
python3 "$(dirname "$0")/png8.py" $(find "$root" -name '*.png') > /dev/null
for png in $(find "$root" -name '*.png'); do zopflipng -y "$png" "$png" > /dev/null; done
