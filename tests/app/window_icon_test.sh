#!/usr/bin/env bash
# The game's window, on a virtual display, carries the title "Zephyrcraft", the class the menu
# entry names (StartupWMClass) and the jetpack icon. Usage: window_icon_test.sh ZEPHYRCRAFT_BINARY
set -euo pipefail
binary="$1"
for tool in xvfb-run xprop; do
  command -v "$tool" >/dev/null || { echo "window_icon_test: $tool is missing, skipped"; exit 77; }
done
if [ "${2:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1280x24" "$0" "$binary" --inside
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# The icon is set once the window has its OpenGL context, a moment after the window appears:
# waits for it while the game runs (300 frames, some seconds; the icon comes before the first).
"$binary" play --frames 300 >"$log" 2>&1 &
game=$!
until xprop -name Zephyrcraft _NET_WM_ICON 2>/dev/null | grep -q 'Icon ('; do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
props="$(xprop -name Zephyrcraft WM_NAME WM_CLASS _NET_WM_ICON 2>&1 | head -c 400 || true)"
kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true
status=0
grep -qF 'WM_NAME(STRING) = "Zephyrcraft"' <<<"$props" || status=1
grep -qF 'WM_CLASS(STRING) = "zephyrcraft", "zephyrcraft"' <<<"$props" || status=1
grep -qF 'Icon (128 x 128)' <<<"$props" || status=1
[ $status -eq 0 ] || { cat "$log" >&2; echo "window_icon_test: the window's properties are not the game's: $props" >&2; exit 1; }
echo "window_icon_test: title, class and a 128 x 128 icon"
