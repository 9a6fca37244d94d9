/*
 * Builds a column from loose cells and adds checked access and comparison.
 */
#include "lumenfox/csv/column_cells.hpp"

#include <stdexcept>
#include <string>

namespace Lumenfox::Csv {

// The column becomes a one-cell-wide store without keys, so reading works as for a table's column.
ColumnCells::ColumnCells(std::span<const CellText> cells) {
    auto store = std::make_shared<CellStore>(1, std::vector<std::string>{});
    store->Reserve(cells.size());
    for (const CellText& cell : cells) store->AddLine(std::span<const CellText>(&cell, 1));
    store_ = std::move(store);
}

CellText ColumnCells::at(std::size_t k) const {
    if (k >= size()) {
        throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    return (*this)[k];
}

bool operator==(const ColumnCells& a, const ColumnCells& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        // Compares the texts, not the stores; an absent cell differs from an empty one.
        if (a[k] != b[k]) return false;
    }
    return true;
}

}  // namespace Lumenfox::Csv
