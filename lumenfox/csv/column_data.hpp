#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lumenfox/csv/ordered_dict.hpp"

namespace Lumenfox::Csv {

// One column of a table: a single entry, the header key -> that column's cells, one per data line
// (lines that made no row included). Absent cells are std::nullopt.
struct ColumnData {
    OrderedDict<std::vector<std::optional<std::string>>> dictData;

    friend bool operator==(const ColumnData&, const ColumnData&) = default;
};

}  // namespace Lumenfox::Csv
