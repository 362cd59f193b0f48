#!/bin/sh
# Draws the page's home-screen icons (web/icons/icon-192.png and icon-512.png) from the app's own
# art: the ace and king of spades of the packaged card faces, fanned on the editor's background
# colour. Run by hand when the card faces change (needs ImageMagick); the icons are committed.
set -eu
cd "$(dirname "$0")/.."
cards=resources/CommonImage/CardImage
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert "$cards/Ks.png" -resize 230x -background none -rotate -12 "$tmp/k.png"
convert "$cards/As.png" -resize 230x -background none -rotate 12 "$tmp/a.png"
convert -size 512x512 xc:'#12161c' \
  "$tmp/k.png" -geometry +62+70 -composite \
  "$tmp/a.png" -geometry +190+78 -composite \
  -colors 48 -strip -define png:compression-level=9 PNG8:web/icons/icon-512.png
convert web/icons/icon-512.png -resize 192x192 -colors 48 -strip -define png:compression-level=9 PNG8:web/icons/icon-192.png
