#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "lumenfox/csv/cell_store.hpp"
#include "lumenfox/csv/index_iterator.hpp"

namespace Lumenfox::Csv {

// The cells of one data line under the header keys, in header order: a map from key to CellText
// that holds each key once. A row read from a table is a line of that table's cells, sharing its
// text and its keys with every other row; a row built with Add holds a copy of its own.
class RowCells {
public:
    // One entry: the key and its cell.
    using value_type = std::pair<const std::string&, CellText>;

    // Walks the entries in header order.
    using const_iterator = IndexIterator<RowCells>;
    using iterator = const_iterator;

    RowCells() = default;
    // Line `line` of the store, under the store's keys.
    RowCells(std::shared_ptr<const CellStore> store, std::size_t line) : store_(std::move(store)), line_(line) {}
    // Adds the entries in order; a repeated key raises engine::DuplicateKeyError.
    RowCells(std::initializer_list<std::pair<std::string, CellText>> entries);

    // Appends an entry, copying its text; raises engine::DuplicateKeyError when the key is already
    // present. Other rows that shared this one's cells are not changed.
    void Add(std::string key, CellText value);

    // The cell under key; raises engine::KeyNotFoundError when there is no such key.
    CellText At(std::string_view key) const;
    // The cell under key, absent also when there is no such key.
    CellText Get(std::string_view key) const;
    bool ContainsKey(std::string_view key) const { return IndexOf(key) != kNone; }
    std::size_t size() const { return store_ ? store_->Keys().size() : 0; }
    bool empty() const { return size() == 0; }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    // Entry i (i < size()).
    value_type Entry(std::size_t i) const { return {store_->Keys()[i], store_->Cell(line_, i)}; }

    // The same keys in the same order with equal cells.
    friend bool operator==(const RowCells& a, const RowCells& b);

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t IndexOf(std::string_view key) const;

    std::shared_ptr<const CellStore> store_;
    std::size_t line_ = 0;
};

}  // namespace Lumenfox::Csv
