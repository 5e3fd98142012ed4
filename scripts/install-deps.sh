#!/usr/bin/env bash
# Installs the Debian packages that building and testing KESTREL8 need, skipping those that are
# already there. Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  pasmo libpng-dev clang-format
  nlohmann-json3-dev
  qt6-base-dev libgl-dev
  libsdl2-dev
  zlib1g-dev libdeflate-dev
  libxkbcommon-dev libxkbcommon-x11-dev xkb-data
  libxcb1-dev
  xvfb xdotool imagemagick x11-utils libx11-dev x11-xkb-utils xclip openbox
  python3 libxtst6
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
