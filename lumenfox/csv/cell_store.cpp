/*
 * Fills the grid a line at a time: TakeLine points into the shared text, AddLine copies what it is
 * given. Both record a line start, get room from Extend, write a full width of slots and then
 * raise cellCount_. Offsets into the shared text count from the line's start, so the 32-bit limit
 * binds a single line, while the copies share one string and one limit.
 */
#include "lumenfox/csv/cell_store.hpp"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "lumenfox/csv/csv_grid_reader.hpp"
#include "lumenfox/csv/csv_text.hpp"
#include "lumenfox/csv/huge_pages.hpp"

namespace Lumenfox::Csv {

namespace {

[[noreturn]] void TooLong() { throw std::length_error("CSV table too large: cells are read from lines under 4 GiB"); }

}  // namespace

CellStore::CellStore(std::size_t width, std::vector<std::string> keys, std::shared_ptr<const std::string> text)
    : width_(width), keys_(std::move(keys)), text_(std::move(text)) {
    // The views point into keys_, which stays unchanged here. The loop ends at the first repeat:
    // keys a, b, a, b set repeatedKey_ to 2.
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < keys_.size() && repeatedKey_ < 0; ++i) {
        if (!seen.insert(keys_[i]).second) repeatedKey_ = static_cast<std::ptrdiff_t>(i);
    }
}

void CellStore::Reserve(std::size_t lines) {
    lineStart_.reserve(lineStart_.size() + lines);
    AdviseHugePages(lineStart_.data(), lineStart_.capacity() * sizeof(lineStart_[0]));
    Extend(lines * width_);
}

CellStore::Slot* CellStore::Extend(std::size_t more) {
    if (cellCount_ + more > cellCapacity_) {
        // Doubling keeps line-by-line growth cheap: when full at 100 cells, 3 more give 200.
        const std::size_t capacity = std::max(cellCount_ + more, cellCapacity_ * 2);
        auto cells = std::make_unique_for_overwrite<Slot[]>(capacity);
        AdviseHugePages(cells.get(), capacity * sizeof(Slot));
        std::copy_n(cells_.get(), cellCount_, cells.get());
        cells_ = std::move(cells);
        cellCapacity_ = capacity;
    }
    return cells_.get() + cellCount_;
}

CellStore::Slot CellStore::Copy(std::string_view text) {
    // The copies stay under 4 GiB, the top offset marking an absent cell.
    if (copies_.size() + text.size() >= kAbsent) TooLong();
    const Slot slot{static_cast<std::uint32_t>(copies_.size()), static_cast<std::uint32_t>(text.size()), 1};
    copies_.append(text);
    return slot;
}

CellStore::Slot CellStore::CopyWithoutDoubledQuotes(std::string_view text) {
    const std::size_t at = copies_.size();
    const Slot slot = Copy(text);
    // The text shrinks at the very end of copies_, so no earlier slot moves: a""b takes 4 bytes,
    // then 3.
    copies_.resize(at + ReplaceDoubledQuotesInPlace(copies_.data() + at, text.size()));
    return {slot.offset, static_cast<std::uint32_t>(copies_.size() - at), 1};
}

void CellStore::TakeLine(const CsvGridReader& grid) {
    const std::span<const CsvCell> cells = grid.Cells();
    const std::size_t taken = std::min(cells.size(), width_);
    const std::size_t start = grid.Start();
    lineStart_.push_back(start);
    // Stays valid through the loop, since copying text grows copies_ and not cells_.
    Slot* out = Extend(width_);
    for (std::size_t i = 0; i < taken; ++i) {
        const CsvCell cell = cells[i];
        out[i] = Slot{cell.offset, cell.size, 0};
        // A quote that is not doubled (an unquoted run may hold one) needs no copy.
        if (cell.hasQuote) {
            const std::string_view text = cell.In(Text().substr(start));
            if (text.find("\"\"") != std::string_view::npos) out[i] = CopyWithoutDoubledQuotes(text);
        }
    }
    // The new slots are uninitialised memory, so the cells a short line lacks must be written too.
    std::fill(out + taken, out + width_, kAbsentSlot);
    cellCount_ += width_;
}

void CellStore::AddLine(std::span<const CellText> cells) {
    const std::size_t taken = std::min(cells.size(), width_);
    // A placeholder: this line's slots are marked copied, so Cell never adds the line's start.
    lineStart_.push_back(0);
    Slot* out = Extend(width_);
    for (std::size_t i = 0; i < taken; ++i) {
        // A slot keeps its size in 31 bits.
        if (cells[i] && cells[i]->size() > 0x7FFFFFFF) TooLong();
        out[i] = cells[i] ? Copy(*cells[i]) : kAbsentSlot;
    }
    std::fill(out + taken, out + width_, kAbsentSlot);
    cellCount_ += width_;
}

}  // namespace Lumenfox::Csv
