#!/usr/bin/env bash
# The C++ sources in .clang-format's care: every .cpp and .hpp under engine/, lumenfox/,
# services/, game/, app/, tests/, bench/ and fuzz/ but those listed in tools/format_pending.txt
# (not formatted yet).
#
#   tools/format.sh           formats the covered files in place
#   tools/format.sh --check   formats nothing; names each covered file that is not clean, exit 1
#   tools/format.sh --all     formats the pending files too and empties the list: every file covered
#   tools/format.sh --list    prints the covered files
#
# CLANG_FORMAT names the program (clang-format); other versions than 14 may format differently.
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-format}"
case "$mode" in
  format|--check|--all|--list) ;;
  *) echo "format: unknown option \"$mode\"; the options are: --check, --all, --list" >&2; exit 2 ;;
esac
clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "format: $clang_format is not installed (scripts/setup.sh test installs it)" >&2
  exit 2
fi

dirs=(engine lumenfox services game app tests bench fuzz)
# The sources of a checkout, or of a tree without git (a source archive).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  sources=$(git ls-files -- "${dirs[@]}" | grep -E '\.(cpp|hpp)$' || true)
else
  present=()
  for d in "${dirs[@]}"; do [ -d "$d" ] && present+=("$d"); done
  sources=$(find "${present[@]}" -type f \( -name '*.cpp' -o -name '*.hpp' \) -not -path '*/node_modules/*' | sort)
fi
pending=tools/format_pending.txt
if [ "$mode" = --all ]; then
  echo "# Sources not formatted yet, one a line: tools/format.sh --all formats them and empties the list." > "$pending"
fi
covered=$(grep -vxF -f <(grep -v '^#' "$pending" 2>/dev/null || true) <<<"$sources" || true)
[ -n "$covered" ] || { echo "format: no file is covered" >&2; exit 2; }

case "$mode" in
  --list) echo "$covered" ;;
  --check)
    # --dry-run -Werror fails on the first unclean file of a call: one call a file names them all.
    unclean=0
    while read -r f; do
      if ! "$clang_format" --dry-run -Werror "$f" >/dev/null 2>&1; then
        echo "format: $f is not formatted (tools/format.sh formats it)"
        unclean=$((unclean + 1))
      fi
    done <<<"$covered"
    echo "format: $(wc -l <<<"$covered") files covered, $unclean not clean"
    [ "$unclean" -eq 0 ] ;;
  *) xargs -d '\n' "$clang_format" -i <<<"$covered" ;;
esac
