#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, when any is missing.
set -euo pipefail

#   scripts/install-deps.sh        everything: the app, every test, the fuzzers and the web page
#   scripts/install-deps.sh app    only what configuring and building the desktop app needs
mode=${1:-all}
# Configuring the desktop build configures its tests too, so the app's list has what they
# require to configure: libarchive-dev (the tests' zip writer; the app reads zip files with its
# own reader on zlib), libvorbis-dev (the sound tests' clips), libx11-dev (the real-window test)
# and python3 (the test that runs the template generator). The SDL packages bring the last three
# along today; naming them keeps `make run` working should that change.
packages=(
  g++ make cmake ninja-build pkg-config dpkg-dev python3
  libsdl2-dev libfontconfig-dev libsdl2-ttf-dev fonts-noto-cjk libsdl2-image-dev libpng-dev zlib1g-dev libsdl2-mixer-dev
  libsqlite3-dev nlohmann-json3-dev libsimdjson-dev libboost-dev libcurl4-openssl-dev libarchive-dev libvorbis-dev libx11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
)
if [ "$mode" != app ]; then
  packages+=(xvfb xdotool libxtst-dev imagemagick clang-14 libclang-rt-14-dev emscripten node-acorn chromium firefox-esr)
  # The Debian package's checks (desktop entry, AppStream data, lintian, the manual) and
  # rsvg-convert for scripts/make-icons.py.
  packages+=(desktop-file-utils appstream lintian man-db librsvg2-bin)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm comes with some Node.js builds; Debian's own package only where there is none.
if [ "$mode" != app ]; then command -v npm >/dev/null 2>&1 || missing+=(npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  # Another package manager run (an unattended upgrade, a second terminal) may hold apt's or
  # dpkg's lock: wait for it, up to RB_APT_LOCK_WAIT seconds (default 600), instead of failing at
  # once. apt waits on the dpkg lock itself with DPkg::Lock::Timeout; the lock of the package
  # lists is retried here.
  lock_wait=${RB_APT_LOCK_WAIT:-600}
  apt_get() {
    local deadline=$((SECONDS + lock_wait)) log said=""
    log=$(mktemp)
    while :; do
      if "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@" 2>"$log"; then
        cat "$log" >&2; rm -f "$log"; return 0
      fi
      if grep -qE 'Could not get lock|Unable to lock|is another process using it' "$log" && [ $SECONDS -lt $deadline ]; then
        [ -n "$said" ] || echo "Another package manager run holds the lock; waiting up to ${lock_wait}s..." >&2
        said=1
        sleep 5
        continue
      fi
      cat "$log" >&2; rm -f "$log"; return 1
    done
  }
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
fi

# The browser tests drive the machine's chromium with playwright-core and its firefox-esr with
# puppeteer-core, installed from the npm registry into the tests' own folder (its lock file
# records no download addresses).
[ "$mode" = app ] && exit 0
web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if [ ! -f "$web_tests/node_modules/playwright-core/package.json" ] ||
   [ ! -f "$web_tests/node_modules/puppeteer-core/package.json" ]; then
  echo "Installing playwright-core and puppeteer-core for the browser tests"
  (cd "$web_tests" && npm ci --no-audit --no-fund)
fi
# The equity tests compare the project's hand evaluator with pokersolver, installed the same way.
oracle="$(cd "$(dirname "$0")/.." && pwd)/tests/equity/oracle"
if [ ! -f "$oracle/node_modules/pokersolver/package.json" ]; then
  echo "Installing pokersolver for the equity tests"
  (cd "$oracle" && npm ci --no-audit --no-fund)
fi
