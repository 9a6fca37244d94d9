#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/tuning_values.hpp"

namespace Lumenfox::Csv {
class CsvReaderWriter;
}

namespace Zephyrcraft {

// The tuning load the game manager performs at its creation, once its reader has read the
// "TuningValues" resource: parse the twelve values, then copy them into Constant.
class TuningLoader {
public:
    // The resource name of the tuning table.
    static constexpr std::string_view kResourceName = "TuningValues";

    // Replaces record with a fresh one and fills it from the reader's "VALUE" column, field by
    // field. Only when all twelve parsed does it copy them into Constant; on an error (missing
    // column, missing key, too few lines, a cell that is not a number) the record keeps the fields
    // parsed so far, Constant keeps its previous values, and the error propagates.
    static void Load(const Lumenfox::Csv::CsvReaderWriter& reader, Tuning_Values& record);

    // Copies a record into the tuned fields of Constant, in table order.
    static void CopyToConstant(const Tuning_Values& record);

    // One data line of the table, in load order, for tools that explain a table: the record
    // field it fills (also the label a designer gives the line), the Constant field it sets, and
    // that field (exactly one of the two is set; an int field takes a whole number).
    struct Field {
        std::string_view name;
        std::string_view constant;
        float* floatValue;
        std::int32_t* intValue;
    };
    static const std::array<Field, 12> kFields;

    // The label of data line k: its cell in the first column, which the load itself never reads.
    // Absent when the table has no such line or the line no such cell.
    static std::optional<std::string> Label(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t k);
};

}  // namespace Zephyrcraft
