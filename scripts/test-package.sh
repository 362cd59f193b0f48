#!/usr/bin/env bash
# The Debian package, checked the way a maintainer and a user would meet it (a ctest entry of
# the normal build; see cmake/Packaging.cmake):
#   - cpack builds rangebrush_VERSION_ARCH.deb from the build folder (into a temporary folder,
#     so a `make package` running at the same time is left alone);
#   - dpkg-deb --contents lists the program, the resources, the desktop entry, the icons, the
#     AppStream data, the manual and the doc folder;
#   - desktop-file-validate, appstreamcli validate --no-net and lintian pass (lintian: no error
#     and no warning; its informational tags are printed);
#   - unpacked into a temporary root, the program runs range commands and a headless script
#     from there and draws from the package's own resources.
#   scripts/test-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/rb-package-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "test-package: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$tmp"/out/rangebrush_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no rangebrush_VERSION_ARCH.deb was written"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
case "$(basename "$deb")" in
  rangebrush_*_"$arch".deb) ;;
  *) fail "$(basename "$deb") is not named rangebrush_VERSION_$arch.deb" ;;
esac
echo "built $(basename "$deb")"

# What the package installs.
dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$tmp/contents"
id=org.rangebrush.RangeBrush
for path in /usr/bin/rangebrush /usr/libexec/rangebrush/rangebrush /usr/share/rangebrush/resources/Start/StartScene.json \
  /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/rangebrush.png /usr/share/icons/hicolor/128x128/apps/rangebrush.png \
  /usr/share/icons/hicolor/256x256/apps/rangebrush.png /usr/share/icons/hicolor/512x512/apps/rangebrush.png \
  /usr/share/icons/hicolor/scalable/apps/rangebrush.svg /usr/share/man/man1/rangebrush.1.gz \
  /usr/share/doc/rangebrush/copyright /usr/share/doc/rangebrush/changelog.gz; do
  grep -qxF "$path" "$tmp/contents" || fail "the package does not install $path"
done
# Nothing outside /usr, and nothing of the build (the probe of run-time libraries, object files).
if grep -v '^/usr/' "$tmp/contents" | grep -qvx '/'; then fail "files outside /usr: $(grep -v '^/usr/' "$tmp/contents" | grep -vx '/')"; fi
if grep -qE 'runtime_libraries|\.o$|\.a$' "$tmp/contents"; then fail "build files in the package"; fi
# The dependencies are computed, and include the libraries opened at run time.
depends=$(dpkg-deb --field "$deb" Depends)
for package in libc6 libsqlite3-0 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libpng16-16 fonts-noto-cjk; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package: $depends"
done

# The versions come from the functions the app calls: drawing uses SDL_RenderGeometry, new in
# SDL 2.0.18, which only the list of opened libraries shows.
sdl=$(grep -oE 'libsdl2-2\.0-0 \(>= [^)]+\)' <<<"$depends" | sed -E 's/.*>= ([^)]+)\)/\1/' || true)
[ -n "$sdl" ] && dpkg --compare-versions "$sdl" ge 2.0.18 || fail "Depends asks for too old an SDL: $depends"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
# The window's class is the program's name, which the desktop entry names for the window list.
grep -qx 'StartupWMClass=rangebrush' "$root/usr/share/applications/$id.desktop" || fail "StartupWMClass"
# The manual renders without a warning from man or groff.
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/rangebrush.1.gz" 2>&1 >/dev/null || true)
[ -z "$man_warnings" ] || fail "the manual page has warnings: $man_warnings"

# lintian: errors and warnings fail; the remaining informational tags are shown.
lintian --pedantic --display-info "$deb" >"$tmp/lintian" 2>&1 || true
sed 's/^/lintian: /' "$tmp/lintian"
if grep -qE '^[EW]: ' "$tmp/lintian"; then fail "lintian reports errors or warnings"; fi

# The unpacked program, run from the temporary root: no resource folder named, no build tree.
app="$root/usr/bin/rangebrush"
run() { env -u RB_RESOURCES SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0 "$@"; }
data="$tmp/data"
run "$app" --version | grep -qE '^rangebrush [0-9]+\.[0-9]+\.[0-9]+' || fail "--version"
run "$app" range import --slot 2 --raise 'QQ+,AKs' --call 'JJ-99' --data-dir "$data" >/dev/null || fail "range import"
stats=$(run "$app" range stats --slot 2 --data-dir "$data") || fail "range stats"
grep -qx 'Raise: 22 combos, 1.66 %' <<<"$stats" || fail "range stats printed: $stats"
cat >"$tmp/script.txt" <<SCRIPT
wait 1s
screenshot $tmp/shot.png
wait 2
quit
SCRIPT
run "$app" --headless --fixed-step --data-dir "$data" --script "$tmp/script.txt" 2>"$tmp/script.log" ||
  { cat "$tmp/script.log" >&2; fail "the headless script did not run"; }
[ "$(head -c 8 "$tmp/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no screenshot"
# It drew from the package's resources: without the start scene in the unpacked copy it fails.
mv "$root/usr/share/rangebrush/resources/Start" "$tmp/Start.moved"
if run "$app" --headless --fixed-step --data-dir "$data" --script "$tmp/script.txt" 2>"$tmp/missing.log"; then
  fail "the unpacked program still started without the package's start scene (it read other resources)"
fi
grep -q 'start scene' "$tmp/missing.log" || { cat "$tmp/missing.log" >&2; fail "unexpected failure"; }
echo "the package installs, validates and runs from an unpacked root"
