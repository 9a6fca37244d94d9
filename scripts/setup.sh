#!/usr/bin/env bash
# Installs, from Debian's packages, what the project needs: `setup.sh play` (the default) what
# building and playing need, `setup.sh test` that and what the tests, the benchmarks and the package
# checks need (with the test peers' npm packages). Skips what is already installed and says what it
# installs.
set -euo pipefail

mode="${1:-play}"
case "$mode" in
  play|test) ;;
  *) echo "setup: unknown set-up \"$mode\"; the set-ups are: play, test" >&2; exit 2 ;;
esac

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # engine core: preference store, maths
  libsqlite3-dev libglm-dev
  # window, input, sound, OpenGL, images and fonts
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libstb-dev fonts-dejavu-core libgl1-mesa-dri
  # the interface's display font (Comfortaa Bold; Lato Black as its fallback) and the icons'
  # renderer (the build renders the menu icon's sizes with it)
  fonts-comfortaa fonts-lato librsvg2-bin
  # physics
  libbullet-dev libbox2d-dev
  # command-line tools; Unicode character categories (the library's text checks)
  libcli11-dev nlohmann-json3-dev libicu-dev
  # networking: web requests, WebSocket under the socket client, TLS
  libcurl4-openssl-dev libboost-dev libssl-dev
)

if [ "$mode" = test ]; then
  packages+=(
    # tests and benchmarks (GSL: the root solvers' benchmark reference); Clang with its runtimes for
    # the ThreadSanitizer stage of `make test` and libFuzzer (`make fuzz`); clang-format and
    # clang-tidy for the lint tests
    libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev libeigen3-dev libgsl-dev clang libclang-rt-dev
    clang-format clang-tidy
    # pictures without a display, and the window's properties (the icon's test reads them)
    xvfb xauth x11-utils
    # the TLS tests make their certificates with the openssl tool
    openssl
    # the balance studio draws its report's plots with gnuplot; the report's test opens it in Chromium
    gnuplot-nox chromium
    # the package's checks: the menu entry, the metainfo, the manual page, the .deb
    desktop-file-utils appstream help2man lintian
  )
  # The network tests' peers run on Node; a node already on PATH (from anywhere) serves.
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages for $mode are installed"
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

[ "$mode" = test ] || exit 0

# The pinned npm packages of the network tests' peers (socket.io server and client), from the
# committed lock file, into tests/peers/node_modules; redone only when the lock file changed.
peers="$(cd "$(dirname "$0")/.." && pwd)/tests/peers"
if [ ! -f "$peers/node_modules/.package-lock.json" ] || [ "$peers/package-lock.json" -nt "$peers/node_modules/.package-lock.json" ]; then
  echo "setup: installing the test peers' npm packages"
  (cd "$peers" && npm ci --no-audit --no-fund)
fi
