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
  # networking: web requests, WebSocket under the socket client, TLS
  libcurl4-openssl-dev libboost-dev libssl-dev
  # the TLS tests make their certificates with the openssl tool
  openssl
  # the balance studio draws its report's plots with gnuplot; the report's test opens it in Chromium
  gnuplot-nox chromium
)

# The network tests' peers run on Node; a node already on PATH (from anywhere) serves.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
else
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}"; then
    echo "setup: install failed; refreshing the package lists and trying again"
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi

# The pinned npm packages of the network tests' peers (socket.io server and client), from the
# committed lock file, into tests/peers/node_modules; redone only when the lock file changed.
peers="$(cd "$(dirname "$0")/.." && pwd)/tests/peers"
if [ ! -f "$peers/node_modules/.package-lock.json" ] || [ "$peers/package-lock.json" -nt "$peers/node_modules/.package-lock.json" ]; then
  echo "setup: installing the test peers' npm packages"
  (cd "$peers" && npm ci --no-audit --no-fund)
fi
