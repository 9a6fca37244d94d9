#!/usr/bin/env bash
# The save under kills: the bot plays on one save and is killed with -9 at random moments; after
# each kill the save must open and hold every coin the play report said it had before the kill.
#
#   tools/soak.sh GAME [N | --kills N] [--runs N] [--shortest S] [--longest S] [--seed S] [--dir DIR]
#
# --kills: how many starts end in a kill (100); --runs: the bot's runs a start (1000, more than it
# plays before its kill); --shortest and --longest: how long a start plays before its kill, in
# seconds (at random between 0.02 and 1.5);
# --seed: the first start's seed, each start the next (1); --dir: where the save, the reports and
# the logs stay (a new folder under /tmp). Exits 1 when a kill cost a coin or the save.
#
# The report's "coins" line follows the write of its total, so the save may be ahead of the report
# (a collect or the offline earnings written, its line not yet), never behind, but for one case:
# an upgrade's line comes before its price is taken, so the report's last line being an upgrade
# bought with coins lets the save hold its total less that price.
set -euo pipefail

game="${1:?usage: tools/soak.sh GAME [N | --kills N] [--runs N] [--shortest S] [--longest S] [--seed S] [--dir DIR]}"
shift
kills=100 runs=1000 shortest=0.02 longest=1.5 seed=1 dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --shortest) shortest="$2"; shift 2 ;;
    --longest) longest="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --dir) dir="$2"; shift 2 ;;
    [0-9]*) kills="$1"; shift ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$game" ] || { echo "soak: no game at $game" >&2; exit 2; }
dir="${dir:-$(mktemp -d /tmp/zephyrcraft-soak.XXXXXX)}"
mkdir -p "$dir"
save="$dir/save.db"
rm -f "$save" "$save"-* "$dir"/save.*.db*

# The total the save holds now (0 before the first collect, and when a kill came before the game
# made its save); fails when the save does not open.
saved_total() {
  local key
  [ -e "$save" ] || { echo 0; return 0; }
  if ! key=$("$game" prefs list --save "$save" 2>>"$dir/prefs.log" | awk '$1 ~ /Total_Coin$/ {print $1}'); then return 1; fi
  [ -n "$key" ] || { echo 0; return 0; }
  "$game" prefs get --save "$save" "$key" 2>>"$dir/prefs.log"
}

RANDOM=$seed
expected=0 killed=0 finished=0 played=0 failures=0
for ((i = 0; i < kills; )); do
  report="$dir/report.jsonl"
  rm -f "$report"
  "$game" play --headless --bot --runs "$runs" --seed $((seed + i + finished)) --save "$save" --report "$report" \
    >"$dir/play.log" 2>&1 &
  pid=$!
  delay=$(awk -v r=$RANDOM -v a="$shortest" -v m="$longest" 'BEGIN { printf "%.3f", a + (m - a) * r / 32767 }')
  sleep "$delay"
  if kill -9 "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null || true
    i=$((i + 1))
    killed=$((killed + 1))
  else
    # It finished first: a start like any other, checked the same way.
    if ! wait "$pid"; then echo "soak: start $((i + finished)) exited non-zero before its kill; see $dir/play.log" >&2; exit 1; fi
    finished=$((finished + 1))
  fi

  starts=$(grep -ac '"event":"run_start"' "$report" 2>/dev/null || true)
  played=$((played + ${starts:-0}))
  # Whole lines only: the kill may have cut the last one.
  last_total=$(grep -aoE '"event":"coins","total":-?[0-9]+\}$' "$report" 2>/dev/null | tail -1 | grep -oE -- '-?[0-9]+' || true)
  reported=${last_total:-$expected}
  last_line=$(grep -aE '\}$' "$report" 2>/dev/null | tail -1 || true)
  price=""
  if [[ "$last_line" == *'"event":"upgrade"'* && "$last_line" == *'"by_video":false'* ]]; then
    price=$(sed -E 's/.*"price":(-?[0-9]+).*/\1/' <<<"$last_line")
  fi

  if ! total=$(saved_total); then
    echo "soak: after kill $killed (${delay} s in) the save does not open; kept in $dir" >&2
    cp "$save" "$dir/damaged-after-kill-$killed.db" 2>/dev/null || true
    exit 1
  fi
  if [ "$total" -lt "$reported" ] && ! { [ -n "$price" ] && [ "$total" -eq $((reported - price)) ]; }; then
    failures=$((failures + 1))
    echo "soak: kill $killed (${delay} s in): the report said $reported coins, the save holds $total" >&2
    cp "$report" "$dir/report-lost-$killed.jsonl"
  fi
  expected=$total
  if [ -t 2 ]; then printf '\rsoak: %d/%d kills, %d runs' "$killed" "$kills" "$played" >&2; fi
done
[ -t 2 ] && echo >&2
echo "soak: $killed kills ($finished starts finished before theirs), $played runs, $failures with coins lost; the save held $expected coins at the end ($dir)"
[ "$failures" -eq 0 ]
