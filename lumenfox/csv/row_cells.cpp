/*
 * Builds and searches a row that refers to one line of a shared cell store. Adding an entry copies
 * that line into a new store and points the row at it, which leaves the old store untouched for
 * other rows. Lookups share one linear key scan; a miss becomes an exception in At and an absent
 * cell in Get.
 */
#include "lumenfox/csv/row_cells.hpp"

#include <vector>

#include "lumenfox/csv/ordered_dict.hpp"

namespace Lumenfox::Csv {

RowCells::RowCells(std::initializer_list<std::pair<std::string, CellText>> entries) {
    for (const auto& [key, value] : entries) Add(key, value);
}

void RowCells::Add(std::string key, CellText value) {
    if (ContainsKey(key)) ThrowDuplicateKey(key);
    // A row built by hand is small: it is copied whole into a store of its own at each entry.
    std::vector<std::string> keys;
    std::vector<CellText> cells;
    keys.reserve(size() + 1);
    cells.reserve(size() + 1);
    for (const auto& [k, cell] : *this) {
        keys.push_back(k);
        cells.push_back(cell);
    }
    keys.push_back(std::move(key));
    cells.push_back(value);
    // The size is read before the keys move, as std::move is just a cast. store_ is replaced last,
    // so an exception while copying leaves the row as it was.
    auto store = std::make_shared<CellStore>(keys.size(), std::move(keys));
    store->AddLine(cells);
    store_ = std::move(store);
    line_ = 0;
}

std::size_t RowCells::IndexOf(std::string_view key) const {
    for (std::size_t i = 0; i < size(); ++i) {
        if (store_->Keys()[i] == key) return i;
    }
    return kNone;
}

CellText RowCells::At(std::string_view key) const {
    const std::size_t i = IndexOf(key);
    if (i == kNone) ThrowKeyNotFound(key);
    return store_->Cell(line_, i);
}

CellText RowCells::Get(std::string_view key) const {
    const std::size_t i = IndexOf(key);
    return i == kNone ? std::nullopt : store_->Cell(line_, i);
}

bool operator==(const RowCells& a, const RowCells& b) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        const auto [keyA, cellA] = *x;
        const auto [keyB, cellB] = *y;
        if (keyA != keyB || cellA != cellB) return false;
    }
    return true;
}

}  // namespace Lumenfox::Csv
