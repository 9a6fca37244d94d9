#!/usr/bin/env bash
# Writes the manual page's COMMANDS section (a help2man --include file) from each command's own
# --help: one subsection a command, down to the commands that have no subcommands of their own.
# Usage: command_pages.sh ZEPHYRCRAFT_BINARY > commands.h2m
set -euo pipefail
binary="$1"

# The names under "Subcommands:" in a command's help (a name is the first word of a line indented
# by two spaces; the section ends at a blank line).
subcommands() {
  awk '/^Subcommands:/ { on = 1; next } on && /^$/ { on = 0 } on && /^  [^ ]/ { print $1 }'
}

# One command's help as roff: its description, its usage, then each heading with its entries as
# tagged paragraphs. CLI11 starts an entry's text in column 31, or on the lines below a name that
# does not fit there.
to_roff() {
  awk -v title="$1" '
    function esc(s) { gsub(/\\/, "\\e", s); if (s ~ /^[.'"'"']/) s = "\\&" s; return s }
    function dash(s) { gsub(/-/, "\\-", s); return s }
    function trim(s) { sub(/^ +/, "", s); sub(/ +$/, "", s); return s }
    function flush() {
      if (entry == "") return
      if (beside) { tag = trim(substr(entry, 3, 28)); text = substr(entry, 31) } else tag = trim(entry)
      print ".TP"; print "\\fB" dash(esc(tag)) "\\fR"; print esc(text)
      entry = ""; text = ""
    }
    BEGIN { print ".SS \"" title "\"" }
    NR == 1 { print esc($0); next }
    /^Usage: / { flush(); sub(/^Usage: /, ""); print ".PP"; print "Usage: \\fB" dash(esc($0)) "\\fR"; next }
    /^$/ { flush(); next }
    /^[^ ]/ { flush(); print ".PP"; print "\\fI" esc($0) "\\fR"; next }
    /^                              / {
      if (entry != "" && beside) { beside = 0; text = "" }
      text = text (text == "" ? "" : " ") trim($0); next
    }
    /^  [^ ]/ { flush(); entry = $0; beside = 1; next }
    { flush(); print esc(trim($0)) }
    END { flush() }'
}

walk() {
  local help name
  help="$("$binary" "$@" --help)"
  to_roff "zephyrcraft $*" <<<"$help"
  for name in $(subcommands <<<"$help"); do walk "$@" "$name"; done
}

echo "[COMMANDS]"
echo "Each command's own \\fB\\-\\-help\\fR, as it prints it."
for top in $("$binary" --help | subcommands); do walk "$top"; done
