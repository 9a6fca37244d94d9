#!/usr/bin/env bash
# tools/soak.sh passes a game that keeps its coins and fails one whose save reads a coin short.
#   soak_test.sh GAME
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
soak="$here/../../tools/soak.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

out=$("$soak" "$game" --kills 2 --longest 0.8 --dir "$work/good")
echo "$out"
[[ "$out" == *"2 kills"*"0 with coins lost"* ]] || { echo "soak_test: the sound game did not pass" >&2; exit 1; }

# The same game, but every read of a key gives one less than the save holds.
cat >"$work/lossy" <<LOSSY
#!/usr/bin/env bash
if [ "\$1" = prefs ] && [ "\$2" = get ]; then v=\$("$game" "\$@") || exit 1; echo \$((v - 1)); else exec "$game" "\$@"; fi
LOSSY
chmod +x "$work/lossy"
# Killed late enough that coins were collected, even on a slow machine.
if lossy=$("$soak" "$work/lossy" --kills 1 --shortest 2.5 --longest 2.5 --dir "$work/lossy-run" 2>"$work/lossy.err"); then
  echo "soak_test: a save a coin short passed: $lossy" >&2
  exit 1
fi
grep -q "the save holds" "$work/lossy.err" || { echo "soak_test: no loss named" >&2; cat "$work/lossy.err" >&2; exit 1; }
echo "soak_test: a coin short is caught: $(head -1 "$work/lossy.err")"
