#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Lumenfox::Csv {

// The text rewrites of the table reader, each the exact counterpart of the string or regular
// expression operation the table format is defined by.

// Every "" replaced by ", left to right without overlap ("""" gives "", """ gives "").
std::string ReplaceDoubledQuotes(std::string_view text);
// The same on text[0, size) in place; returns the new size (never more than size).
std::size_t ReplaceDoubledQuotesInPlace(char* text, std::size_t size);

// Every "\n\n" replaced by "\n", left to right without overlap ("\n\n\n" gives "\n\n").
std::string CollapseDoubleLineBreaks(std::string_view text);

// The text without the matches of the .NET expression ^\s+$[\r\n]* in multi-line mode: ^ at the
// start and after each '\n', $ at the end and before each '\n', \s the Unicode white space .NET
// knows (ASCII \t\n\v\f\r and space, U+0085, U+00A0 and the Z categories), read as UTF-8.
std::string RemoveBlankLines(std::string_view text);

// The parts joined with the separator between them.
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace Lumenfox::Csv
