#!/usr/bin/env bash
# clang-tidy with the committed checks (.clang-tidy) on the sources it covers, tools/tidy_cover.txt
# (one a line; a folder covers its .cpp files), reading a build folder's compile_commands.json.
# Findings in the covered sources' own headers count too. Exits 1 on any finding.
#
#   tools/tidy.sh BUILD_DIR [JOBS]     JOBS files at a time (2)
#
# CLANG_TIDY names the program (clang-tidy); TIDY_COVER another cover list.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: tools/tidy.sh BUILD_DIR [JOBS]}"
jobs="${2:-2}"
clang_tidy="${CLANG_TIDY:-clang-tidy}"
cover="${TIDY_COVER:-$root/tools/tidy_cover.txt}"
if ! command -v "$clang_tidy" >/dev/null 2>&1; then
  echo "tidy: $clang_tidy is not installed (scripts/setup.sh test installs it)" >&2
  exit 2
fi
[ -f "$build/compile_commands.json" ] || { echo "tidy: no compile_commands.json in $build" >&2; exit 2; }

files=()
while read -r entry; do
  case "$entry" in ''|'#'*) continue ;; esac
  if [ -d "$root/$entry" ]; then
    while IFS= read -r f; do files+=("$f"); done < <(find "$root/$entry" -name '*.cpp' | sort)
  else
    files+=("$root/$entry")
  fi
done < "$cover"
[ ${#files[@]} -gt 0 ] || { echo "tidy: $cover covers no file" >&2; exit 2; }

# The covered sources' headers: the same paths with .hpp, as one pattern.
headers=$(printf '%s\n' "${files[@]}" | sed -e 's/\./\\./g' -e 's/\\\.cpp$/\\.hpp/' | paste -sd '|')

# The build may pass GCC's own warning options, which Clang does not know.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "${files[@]}" | xargs -d '\n' -P "$jobs" -n 1 \
  "$clang_tidy" -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option "--header-filter=^($headers)\$" >"$log" 2>&1 || true
findings=$(grep -E ': (warning|error): ' "$log" | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo "tidy: $(wc -l <<<"$findings") findings in ${#files[@]} files"
  exit 1
fi
echo "tidy: ${#files[@]} files clean"
