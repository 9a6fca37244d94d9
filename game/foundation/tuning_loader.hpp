#pragma once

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
};

}  // namespace Zephyrcraft
