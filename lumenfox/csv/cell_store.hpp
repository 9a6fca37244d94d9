#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Lumenfox::Csv {

class CsvGridReader;

// A cell as a table holds it: a view of its text (doubled quotes already replaced), or std::nullopt
// when its line does not supply it, which is not the same as an empty cell. The view lives as long
// as the row, column or table it was taken from.
using CellText = std::optional<std::string_view>;

// The cells of a table, shared by its rows and columns: a grid of Width() cells a line, each an
// offset and a size into the table's own text, which the store shares rather than copies. Only a
// cell whose doubled quotes are replaced, or a cell added by hand, has its text copied, into a
// second text beside it. So a table costs its text plus 8 bytes a cell and 8 a line, whatever the
// cells hold. Built once, then shared read-only (std::shared_ptr<const CellStore>).
class CellStore {
public:
    // An empty store of `width` cells a line, with the header keys its rows are read under (either
    // may be empty) and the text that TakeLine reads from.
    CellStore(std::size_t width, std::vector<std::string> keys, std::shared_ptr<const std::string> text = nullptr);

    std::size_t Width() const { return width_; }
    std::size_t LineCount() const { return lineStart_.size(); }
    const std::vector<std::string>& Keys() const { return keys_; }
    // The table's text; a CsvGridReader over it feeds TakeLine.
    std::string_view Text() const { return text_ ? std::string_view(*text_) : std::string_view(); }

    // Cell `column` of line `line` (both in range).
    CellText Cell(std::size_t line, std::size_t column) const {
        const Slot slot = cells_[line * width_ + column];
        if (!slot.copied) return std::string_view(text_->data() + lineStart_[line] + slot.offset, slot.size);
        if (slot.offset == kAbsent) return std::nullopt;
        return std::string_view(copies_.data() + slot.offset, slot.size);
    }

    // Room for this many more lines.
    void Reserve(std::size_t lines);
    // Adds the grid's current line (the grid reads Text()): its first Width() cells, the rest of
    // the width absent.
    void TakeLine(const CsvGridReader& grid);
    // Adds a line of copies of these cells (at most Width(), the rest absent).
    void AddLine(std::span<const CellText> cells);

    // The first key that the keys repeat, or nullptr: a row cannot be read under such a header.
    const std::string* RepeatedKey() const {
        return repeatedKey_ < 0 ? nullptr : &keys_[static_cast<std::size_t>(repeatedKey_)];
    }

private:
    // 8 bytes: the offset (from its line's start in the text, or into the copies), the size, and
    // which of the two texts holds it. An absent cell is a copy at kAbsent.
    struct Slot {
        std::uint32_t offset;
        std::uint32_t size : 31;
        std::uint32_t copied : 1;
    };
    static constexpr std::uint32_t kAbsent = UINT32_MAX;
    static constexpr Slot kAbsentSlot{kAbsent, 0, 1};

    // Copies the text to the copies and returns its slot.
    Slot Copy(std::string_view text);
    Slot CopyWithoutDoubledQuotes(std::string_view text);
    // Room for `more` cells after the last; where they go.
    Slot* Extend(std::size_t more);

    std::size_t width_;
    std::vector<std::string> keys_;
    std::ptrdiff_t repeatedKey_ = -1;
    std::shared_ptr<const std::string> text_;
    std::string copies_;
    std::vector<std::uint64_t> lineStart_;
    // A plain array rather than a vector: each cell of a line is written once, straight into
    // memory that was never touched before.
    std::unique_ptr<Slot[]> cells_;
    std::size_t cellCount_ = 0;
    std::size_t cellCapacity_ = 0;
};

}  // namespace Lumenfox::Csv
