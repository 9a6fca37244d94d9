#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Lumenfox::Csv {

// One cell as the table's cell expression captures it, before doubled quotes are replaced: a
// view into the scanned piece, kept as an offset and a size so that a table's grid stays small.
struct CsvCell {
    // From the start of the piece.
    std::uint32_t offset = 0;
    std::uint32_t size : 31 = 0;
    // The view holds a quote character, so it may need its doubled quotes replaced.
    std::uint32_t hasQuote : 1 = 0;

    // The cell's text in the piece it was scanned from.
    std::string_view In(std::string_view piece) const { return {piece.data() + offset, size}; }
};

// Appends to `out` the cells of `piece`, exactly the captures of the successive matches of the
// .NET expression
//   (((?<x>(?=[,\r\n]+))|"(?<x>([^"]|"")+)"|(?<x>[^,\r\n]+)),?)
// with explicit capture, scanned left to right, moving on one character after an empty match.
// Any text is accepted; a '\n' in it acts as '\r' does, as it does for the expression. A cell
// that starts 4 GiB or more into its piece, or is 2 GiB long, raises std::length_error.
// Hand-written because it runs over every byte of every table and must stay linear.
void ScanCells(std::string_view piece, std::vector<CsvCell>& out);

// The same for the piece of `text` that starts at `begin` and ends at the next '\n' (or the end
// of the text); returns where it ends. Offsets count from `begin`. Scanning a whole table line by
// line this way lets the scanner look ahead across line ends, faster than splitting it first.
std::size_t ScanLine(std::string_view text, std::size_t begin, std::vector<CsvCell>& out);

}  // namespace Lumenfox::Csv
