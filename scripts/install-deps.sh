#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, when any is missing.
set -euo pipefail

packages=(
  g++ make cmake ninja-build pkg-config
  libsdl2-dev libfontconfig-dev libsdl2-ttf-dev fonts-noto-cjk libsdl2-image-dev libpng-dev zlib1g-dev libsdl2-mixer-dev
  libsqlite3-dev nlohmann-json3-dev libsimdjson-dev libcurl4-openssl-dev libarchive-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xdotool imagemagick clang-14 libclang-rt-14-dev python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
