#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumenfox/csv/csv_cell_scanner.hpp"

namespace Lumenfox::Csv {

// The cell grid of a table text, read one line at a time: the text splits at every line feed into
// L pieces and each piece into cells, cell (c, l) being cell c of piece l; cells a piece does not
// supply are absent. Every step of the table reader walks the grid line by line in order, so only
// the current line's cells are held, as views into the text (which must outlive the reader).
// Strings are made only when a cell is taken.
class CsvGridReader {
public:
    // Counts the pieces; scans nothing yet.
    explicit CsvGridReader(std::string_view text);

    // L: the number of pieces (line feeds + 1).
    std::size_t LineCount() const { return lineCount_; }
    // Scans the next piece (the first on the first call); false once all L have been read.
    bool Next();
    // The current piece's number, from 0.
    std::size_t Line() const { return line_; }
    // The number of cells the current piece holds.
    std::size_t CellCount() const { return cells_.size(); }
    // Where the current piece begins in the text.
    std::size_t Start() const { return start_; }
    // The current piece's cells as scanned, offsets counted from Start().
    std::span<const CsvCell> Cells() const { return cells_; }

    // Cell c of the current piece as scanned, doubled quotes not yet replaced; nullopt when absent.
    std::optional<std::string_view> View(std::size_t column) const {
        if (column >= cells_.size()) return std::nullopt;
        return cells_[column].In(Piece());
    }
    // Cell c of the current piece with every doubled quote replaced by one; nullopt when absent.
    std::optional<std::string> Text(std::size_t column) const {
        std::optional<std::string> text;
        TextInto(column, text);
        return text;
    }
    // The same, made in place in `slot` (which is left absent for an absent cell).
    void TextInto(std::size_t column, std::optional<std::string>& slot) const;

private:
    std::string_view Piece() const { return text_.substr(start_); }

    std::string_view text_;
    std::size_t lineCount_ = 1;
    std::size_t line_ = static_cast<std::size_t>(-1);
    std::size_t start_ = 0;  // where the current piece begins
    std::size_t next_ = 0;   // where the next piece begins
    std::vector<CsvCell> cells_;
};

}  // namespace Lumenfox::Csv
