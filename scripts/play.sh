#!/usr/bin/env bash
# Starts the game; headless when there is no display.
set -euo pipefail
binary="$1"
shift || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found, running headless"
  exec "$binary" play --headless "$@"
fi
exec "$binary" play "$@"
