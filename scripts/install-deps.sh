#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing)
# needs, through sudo when not root. Does nothing when all are present.
# The fonts give the Font menu serif, sans, monospace and script faces in
# outline form (DejaVu, Liberation, URW's base 35, FreeFont) and the X
# bitmap faces at 75 and 100 dpi.
set -euo pipefail

build_pkgs=(g++ cmake ninja-build pkg-config python3
  libsdl2-dev libx11-dev libxfixes-dev libpng-dev libtiff-dev libfreetype-dev libfontconfig-dev libcairo2-dev libcups2-dev libsane-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-urw-base35 fonts-freefont-ttf
  xfonts-75dpi xfonts-100dpi
  libgtest-dev libgmock-dev libbenchmark-dev)
test_pkgs=(libtiff-tools netpbm desktop-file-utils man-db groff-base imagemagick python3-pil xvfb xdotool xclip sane-utils libsane1 clang libclang-rt-dev strace
  poppler-utils cups-daemon cups-core-drivers)

pkgs=("${build_pkgs[@]}")
[ "${1:-build}" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
