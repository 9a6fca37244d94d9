#pragma once

#include "lumenfox/csv/column_cells.hpp"
#include "lumenfox/csv/ordered_dict.hpp"

namespace Lumenfox::Csv {

// One column of a table: a single entry, the header key -> that column's cells, one per data line
// (lines that made no row included). Absent cells are std::nullopt.
struct ColumnData {
    OrderedDict<ColumnCells> dictData;

    friend bool operator==(const ColumnData&, const ColumnData&) = default;
};

}  // namespace Lumenfox::Csv
