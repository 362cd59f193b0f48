#!/usr/bin/env bash
# The page as a release artefact: every file of the built page (make web) and the note on serving
# it, in BUILD/rangebrush-web-VERSION.tar.gz under one folder rangebrush-web-VERSION/. The archive
# is reproducible: files in name order, owned by root, dated by the last commit (or
# SOURCE_DATE_EPOCH), gzip without a name or time. Then checks that the archive holds the page.
#   scripts/web-dist.sh WEB_BUILD BUILD
set -euo pipefail
web=${1:?usage: web-dist.sh WEB_BUILD BUILD}
out=${2:?usage: web-dist.sh WEB_BUILD BUILD}
src=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "web-dist: $*" >&2; exit 1; }

[ -f "$web/index.html" ] && [ -f "$web/rangebrush.wasm" ] || fail "$web holds no built page (make web)"
version=$(sed -nE 's/^project\(RangeBrush VERSION ([0-9.]+).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
name=rangebrush-web-$version
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct 2>/dev/null || date +%s)
fi

mkdir -p "$out"
stage=$(mktemp -d "${TMPDIR:-/tmp}/rb-web-dist-XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
cp -R "$web"/. "$stage/$name/"
cp "$src/packaging/web-SERVING.md" "$stage/$name/SERVING.md"
archive="$out/$name.tar.gz"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  --mode='u+rw,go+r,go-w' -C "$stage" -cf - "$name" | gzip -9n >"$archive.part"
mv "$archive.part" "$archive"

# Every file of the page is in the archive, and nothing else but the note.
(cd "$web" && find . -type f | sed "s|^\./|$name/|" | sort) >"$stage/expected"
echo "$name/SERVING.md" >>"$stage/expected"
sort -o "$stage/expected" "$stage/expected"
tar -tzf "$archive" | grep -v '/$' | sort >"$stage/listed"
diff -u "$stage/expected" "$stage/listed" >&2 || fail "the archive does not hold exactly the page and its note"
for needed in index.html rangebrush.js rangebrush.wasm resources.pack SERVING.md; do
  grep -qxF "$name/$needed" "$stage/listed" || fail "the archive lacks $needed"
done
echo "web-dist: wrote $archive ($(grep -c . "$stage/listed") files)"
