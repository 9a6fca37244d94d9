#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>

#include "lumenfox/csv/cell_store.hpp"
#include "lumenfox/csv/index_iterator.hpp"

namespace Lumenfox::Csv {

// The cells of one column, one per data line, in file order: a list of CellText. A column read
// from a table is an index into that table's cells, which it shares with the table's rows; a
// column built from a list holds a copy of its own.
class ColumnCells {
public:
    using value_type = CellText;

    // Walks the cells in order.
    using const_iterator = IndexIterator<ColumnCells>;
    using iterator = const_iterator;

    ColumnCells() = default;
    // Column `column` of the store, every line of it.
    ColumnCells(std::shared_ptr<const CellStore> store, std::size_t column)
        : store_(std::move(store)), column_(column) {}
    // Copies of these cells.
    ColumnCells(std::initializer_list<CellText> cells) : ColumnCells(std::span<const CellText>(cells)) {}
    explicit ColumnCells(std::span<const CellText> cells);

    std::size_t size() const { return store_ ? store_->LineCount() : 0; }
    bool empty() const { return size() == 0; }
    // Cell k (k < size()).
    CellText operator[](std::size_t k) const { return store_->Cell(k, column_); }
    CellText Entry(std::size_t k) const { return (*this)[k]; }
    // Cell k; raises std::out_of_range when k >= size().
    CellText at(std::size_t k) const;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // As many cells, pairwise equal.
    friend bool operator==(const ColumnCells& a, const ColumnCells& b);

private:
    std::shared_ptr<const CellStore> store_;
    std::size_t column_ = 0;
};

}  // namespace Lumenfox::Csv
