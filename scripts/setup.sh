#!/usr/bin/env bash
# Installs, from Debian's packages, everything the project needs to build, test and run.
# Skips what is already installed and says what it installs.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # engine core: preference store, maths
  libsqlite3-dev libglm-dev
  # window, input, sound, OpenGL, images and fonts
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libstb-dev fonts-dejavu-core
  # the interface's display font (Comfortaa Bold; Lato Black as its fallback) and the icons' renderer
  fonts-comfortaa fonts-lato librsvg2-bin
  # physics
  libbullet-dev libbox2d-dev
  # pictures without a display
  xvfb xauth libgl1-mesa-dri
  # command-line tools
  libcli11-dev nlohmann-json3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev libeigen3-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
  echo "setup: install failed; refreshing the package lists and trying again"
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
