/*
 * Counts the text's line feeds once, then steps forward piece by piece, reusing one cell list and
 * copying a cell's text only on request.
 */
#include "lumenfox/csv/csv_grid_reader.hpp"

#include <cstring>

#include "lumenfox/csv/csv_text.hpp"

namespace Lumenfox::Csv {

CsvGridReader::CsvGridReader(std::string_view text) : text_(text) {
    // Knowing L up front tells the last piece (never a data line) and lets callers size their lists.
    for (std::size_t pos = 0; pos < text.size();) {
        const void* feed = std::memchr(text.data() + pos, '\n', text.size() - pos);
        if (feed == nullptr) break;
        ++lineCount_;
        pos = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1;
    }
}

bool CsvGridReader::Next() {
    // line_ starts at the largest size_t, so the first line_ + 1 wraps to 0.
    if (line_ + 1 >= lineCount_) return false;
    ++line_;
    start_ = next_;
    cells_.clear();
    // + 1 skips the line feed: for "a\nb" next_ becomes 2, then 4, past the end, which the check
    // above keeps from being used.
    next_ = ScanLine(text_, start_, cells_) + 1;
    return true;
}

void CsvGridReader::TextInto(std::size_t column, std::optional<std::string>& slot) const {
    if (column >= cells_.size()) return;
    const std::string_view view = cells_[column].In(Piece());
    if (cells_[column].hasQuote) {
        slot.emplace(ReplaceDoubledQuotes(view));
    } else {
        slot.emplace(view);
    }
}

}  // namespace Lumenfox::Csv
