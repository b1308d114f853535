#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, with
# sudo when not root. Installs nothing that is there already.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  libsdl2-dev libgl-dev libglu1-mesa-dev
  # the bitmap generators draw the font from DejaVu Sans Bold through FreeType
  libfreetype-dev fonts-dejavu-core
  # unit tests, sanitizers, fuzzing, benchmarks
  libgtest-dev libgmock-dev libosmesa6-dev clang libclang-rt-14-dev
  # the replayer's figures (bench/replayer_figures.sh): Callgrind, peak memory
  valgrind time
  # end-to-end tests: X server, XTEST input, screenshots, sound server
  python3 xvfb xauth xdotool x11-utils imagemagick pulseaudio pulseaudio-utils
  # the X core fonts that the message boxes draw their text with
  xfonts-base
  # installing and packaging: the icon generator's PNG output, manual pages
  # from --help, the Debian package and the checks of what is installed
  libpng-dev help2man man-db dpkg-dev file desktop-file-utils appstream lintian
  # the Windows build: mingw-w64 cross compiler, GoogleTest's sources, Wine
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  googletest wine wine64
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

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
