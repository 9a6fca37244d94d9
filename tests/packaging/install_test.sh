#!/usr/bin/env bash
# Installs the build into a throw-away root and checks that the installed game plays with nothing
# but what was installed: from /, with no clone to fall back on, and with every desktop file valid.
# Usage: install_test.sh BUILD_FOLDER (installs it with cmake --install)
#        install_test.sh --deb PACKAGE.deb (unpacks the package, and runs lintian on it)
set -euo pipefail
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }
unset ZEPHYRCRAFT_ASSETS

if [ "$1" = "--deb" ]; then
  deb="$(realpath "$2")"
  dpkg-deb -x "$deb" "$root"
  if command -v lintian >/dev/null; then
    # Errors fail; warnings and notes are shown. Root may run it: this is a throw-away check.
    report="$(lintian --allow-root --info "$deb" 2>&1 || true)"
    echo "$report"
    if grep -q '^E:' <<<"$report"; then fail "lintian found errors"; fi
  else
    echo "install_test: lintian is missing, not run"
  fi
else
  cmake --install "$1" --prefix "$root/usr" >/dev/null
fi
usr="$root/usr"
# The .deb keeps the executable in games/, as Debian does; a plain install in bin/.
bin=bin
[ -e "$usr/games/zephyrcraft" ] && bin=games
for f in $bin/zephyrcraft share/zephyrcraft/Gameplay.json share/zephyrcraft/TuningValues.csv \
         share/zephyrcraft/screens share/zephyrcraft/icons/coin.png share/applications/zephyrcraft.desktop \
         share/metainfo/zephyrcraft.metainfo.xml share/icons/hicolor/scalable/apps/zephyrcraft.svg \
         share/doc/zephyrcraft/copyright; do
  [ -e "$usr/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png="$usr/share/icons/hicolor/${size}x${size}/apps/zephyrcraft.png"
  [ -s "$png" ] || fail "not installed: $png"
  # The PNG's header holds its width and height (bytes 16-23, big-endian).
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}"
done
if command -v help2man >/dev/null; then
  [ -s "$usr/share/man/man6/zephyrcraft.6.gz" ] || fail "no manual page"
  man="$usr/share/man/man6/zephyrcraft.6.gz"
  zgrep -q "Start the game" "$man" || fail "the manual page does not list the commands"
  # A section for every command, from its own --help: the commands --help lists and those below them.
  for command in play "tuning check" "prefs set" "demo render" "demo gestures" "analytics summary" "message send" \
                 $("$usr/$bin/zephyrcraft" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [^ ]/ { print $1 }'); do
    zgrep -qF ".SS \"zephyrcraft $command\"" "$man" || fail "the manual page has no section for $command"
  done
  zgrep -qF -- 'screenshot\-every' "$man" || fail "the manual page lacks the options of demo physics"
  if command -v man >/dev/null; then
    warnings="$(zcat "$man" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l - 2>&1 >/dev/null || true)"
    [ -z "$warnings" ] || fail "the manual page does not format cleanly: $warnings"
  fi
fi

cd /
"$usr/$bin/zephyrcraft" --help | grep -q "play" || fail "--help does not list play"
# The menu entry's command, as the menu runs it (an absolute one inside the throw-away root),
# headless for the test.
read -r -a command < <(sed -n 's/^Exec=//p' "$usr/share/applications/zephyrcraft.desktop")
case "${command[0]}" in
  /*) command[0]="$root${command[0]}" ;;
  *) command[0]="$usr/$bin/${command[0]}" ;;
esac
[ -x "${command[0]}" ] || fail "the menu entry's command ${command[0]} is not the installed executable"
out="$("${command[@]}" --headless --frames 120 2>&1)" || { echo "$out" >&2; fail "${command[*]} --headless --frames 120 failed"; }

# Without its share folder the game names every place it looked, and ZEPHYRCRAFT_ASSETS finds it.
mv "$usr/share/zephyrcraft" "$root/moved-assets"
if out="$("$usr/$bin/zephyrcraft" play --headless --frames 1 2>&1)"; then fail "ran without assets"; fi
for place in "$usr/$bin/assets" "$usr/share/zephyrcraft" "ZEPHYRCRAFT_ASSETS"; do
  grep -qF "$place" <<<"$out" || fail "the missing-assets error does not name $place: $out"
done
ZEPHYRCRAFT_ASSETS="$root/moved-assets" "$usr/$bin/zephyrcraft" play --headless --frames 1 >/dev/null 2>&1 ||
  fail "ZEPHYRCRAFT_ASSETS does not find the moved assets"
mv "$root/moved-assets" "$usr/share/zephyrcraft"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/zephyrcraft.desktop"
else
  echo "install_test: desktop-file-validate is missing, not run"
fi
if command -v appstreamcli >/dev/null; then
  # Its exit code is the same for warnings and errors: the errors ("E:" lines) fail, the warnings
  # are shown.
  report="$(appstreamcli validate --no-net "$usr/share/metainfo/zephyrcraft.metainfo.xml" 2>&1 || true)"
  echo "$report"
  if grep -q '^E:' <<<"$report"; then fail "appstreamcli validate found errors"; fi
else
  echo "install_test: appstreamcli is missing, not run"
fi
echo "install_test: installed and played from $usr"
