#!/usr/bin/env bash
# Runs the libFuzzer targets of a ZC_FUZZ build at length, each in turn:
#
#   tools/run_fuzz.sh BUILD [SECONDS] [TARGET...]
#
# SECONDS each (300 unless given); the targets: script, tuning_table, designer_files (all unless
# named). What a target finds stays: its growing corpus in BUILD/fuzz/corpus/TARGET (the next run
# starts from it), a crashing input in BUILD/fuzz/crashes/ (replay it with
# BUILD/fuzz/zephyrcraft_fuzz_TARGET FILE). Exits 1 when a target found something.
set -euo pipefail

build="${1:?usage: tools/run_fuzz.sh BUILD [SECONDS] [TARGET...]}"
shift
seconds=300
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then seconds="$1"; shift; fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(script tuning_table designer_files)

status=0
for target in "${targets[@]}"; do
  binary="$build/fuzz/zephyrcraft_fuzz_$target"
  seeds="$build/fuzz/$target.seeds"
  [ -x "$binary" ] && [ -f "$seeds" ] || { echo "run_fuzz: no target $target in $build (configure with -DZC_FUZZ=ON)" >&2; exit 2; }
  corpus="$build/fuzz/corpus/$target"
  crashes="$build/fuzz/crashes/"
  mkdir -p "$corpus" "$crashes"
  mapfile -t seed_paths <"$seeds"
  echo "run_fuzz: $target for $seconds s"
  if ! "$binary" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes$target-" \
      "$corpus" "${seed_paths[@]}" 2>"$build/fuzz/$target.log"; then
    echo "run_fuzz: $target found a fault: see $build/fuzz/$target.log and $crashes" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz/$target.log" | sed "s/^/run_fuzz: $target /" || true
done
exit $status
