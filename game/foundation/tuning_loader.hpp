#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world_context.hpp"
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
    // The same without the copy into Constant: what a check of a table reads.
    static void Read(const Lumenfox::Csv::CsvReaderWriter& reader, Tuning_Values& record);

    // Copies a record into the tuned fields of Constant, in table order.
    static void CopyToConstant(const Tuning_Values& record);

    // One data line of the table, in load order, for tools that explain a table: the record
    // field it fills (also the label a designer gives the line), the Constant field it sets, and
    // that field (exactly one of the two is set; an int field takes a whole number).
    struct Field {
        std::string_view name;
        std::string_view constant;
        engine::WorldValue<float>* floatValue;
        engine::WorldValue<std::int32_t>* intValue;
    };
    static const std::array<Field, 12> kFields;

    // The label of data line k: its cell in the first column, which the load itself never reads.
    // Absent when the table has no such line or the line no such cell.
    static std::optional<std::string> Label(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t k);

    // The line of the file that holds data line k: the header is line 1.
    static std::size_t FileLine(std::size_t k) { return k + 2; }

    // Why a load of the table text failed, naming the line when one is to blame:
    // line N "label" (FIELD, a whole number): what.
    static std::string Explain(const Lumenfox::Csv::CsvReaderWriter& reader, std::string_view text,
                               const std::exception& error);

    // What a loaded record holds that no game can use, by data line: a refusal for a value the
    // game divides by (the offline interval) at zero, a warning for a negative price step,
    // interval, multiplier or distance. Each text is "line N "label": what".
    struct Finding {
        std::size_t k;
        bool refused;
        std::string text;
    };
    static std::vector<Finding> Review(const Lumenfox::Csv::CsvReaderWriter& reader, const Tuning_Values& record);

    // The start-up check of the game's own table, before any scene: loads it as the game manager
    // will and raises std::runtime_error, naming the file and the line, for a table that does not
    // load or that Review refuses; logs Review's warnings. An absent table is left to the game
    // manager.
    static void CheckResource();
};

}  // namespace Zephyrcraft
