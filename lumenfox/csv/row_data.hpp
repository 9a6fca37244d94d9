#pragma once

#include "lumenfox/csv/row_cells.hpp"

namespace Lumenfox::Csv {

// One data line of a table: header key -> cell text, in header order. A cell that the line does
// not supply is absent (std::nullopt), which is not the same as an empty cell.
struct RowData {
    RowCells dictData;

    friend bool operator==(const RowData&, const RowData&) = default;
};

}  // namespace Lumenfox::Csv
