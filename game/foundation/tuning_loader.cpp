/*
 * Turns the second column of a CSV table into a Tuning_Values record by line position, then copies
 * that record into the static fields of Constant. Position alone links a line to a field, so the
 * indexes in Read, the entry order of kFields and the indexes in Review have to agree. Load lets
 * the first exception out as it is; Explain scans the same reader again to find the line behind
 * it. CheckResource ties these together: it reads without touching Constant, puts a failure into
 * words and passes a good record through Review.
 */
#include "game/foundation/tuning_loader.hpp"

#include <array>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/number_parse.hpp"
#include "engine/core/resources.hpp"
#include "game/foundation/constant.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

namespace Zephyrcraft {

namespace {

// The text of data line k of the "VALUE" column, looked up afresh from the reader each time.
std::string_view ValueCell(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t k) {
    const auto& columns = reader.Columns();
    // Guards the fixed index 1 used below.
    if (columns.size() < 2) {
        throw std::out_of_range("Index was out of range: the tuning table has " + std::to_string(columns.size()) +
                                " column(s), the values are in the second");
    }
    // At raises when the second column has another header, so a wrong column is not read as
    // values. ValueCells below uses Find instead, for callers that want no exception.
    const auto& cells = columns[1].dictData.At("VALUE");
    if (k >= cells.size()) {
        throw std::out_of_range("Index was out of range: the tuning table has " + std::to_string(cells.size()) +
                                " value line(s), line " + std::to_string(k + 1) + " was asked for");
    }
    // A line can exist and still have no cell here, so this has to be tested before the
    // dereference below.
    if (!cells[k]) {
        throw engine::MissingValueError("Value cannot be null: tuning value line " + std::to_string(k + 1) +
                                        " has no cell under \"VALUE\"");
    }
    return *cells[k];
}

// An exception from the lookup or from the parser passes through both helpers unchanged; Explain
// adds the line and the field later.
float Float(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t k) { return engine::ParseFloat(ValueCell(reader, k)); }
std::int32_t Int(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t k) { return engine::ParseInt32(ValueCell(reader, k)); }

}  // namespace

void TuningLoader::Load(const Lumenfox::Csv::CsvReaderWriter& reader, Tuning_Values& record) {
    Read(reader, record);
    CopyToConstant(record);
}

void TuningLoader::Read(const Lumenfox::Csv::CsvReaderWriter& reader, Tuning_Values& record) {
    // The reset comes first so that a failed read leaves nothing over from an earlier load: if
    // index 5 fails, the first five fields are new and the other seven are 0.
    record = Tuning_Values{};
    record.LAUNCH_UPDATE_VALUE = Float(reader, 0);
    record.JETPACK_UPDATE_VALUE = Float(reader, 1);
    record.BONUS_UPDATE_VALUE = Float(reader, 2);
    // The parser chosen for an index has to match the pointer set in the kFields entry of that
    // index, because FirstBadLine parses again by that table. Index 3 is Int here and has an
    // intValue there.
    record.LAUNCH_UPDATE_COIN_VALUE = Int(reader, 3);
    record.JETPACK_UPDATE_COIN_VALUE = Int(reader, 4);
    record.BONUS_UPDATE_COIN_VALUE = Int(reader, 5);
    record.OFFLINE_BONUS_VALUE = Int(reader, 6);
    record.OFFLINE_BONUS_INTERVAL_IN_MIN = Float(reader, 7);
    record.MULTIPLIER_VALUE = Int(reader, 8);
    record.DISTANCE_PER_GEAR_COLLECTION = Int(reader, 9);
    record.FREQUENCY_OF_INTERSITITIAL_ADS = Float(reader, 10);
    record.FREQUENCY_OF_UPGRADE_BY_ADS = Float(reader, 11);
}

// Entry k describes data line k. Three entries have a Constant name that differs from the record
// name, for example LAUNCH_UPDATE_VALUE, which sets ANGLE_UPDATE_VALUE. CopyToConstant spells out
// the same pairs by hand, so a change to one needs the same change in the other.
const std::array<TuningLoader::Field, 12> TuningLoader::kFields = {{
    {"LAUNCH_UPDATE_VALUE", "ANGLE_UPDATE_VALUE", &Constant::ANGLE_UPDATE_VALUE, nullptr},
    {"JETPACK_UPDATE_VALUE", "JETPACK_UPDATE_VALUE", &Constant::JETPACK_UPDATE_VALUE, nullptr},
    {"BONUS_UPDATE_VALUE", "BONUS_UPDATE_VALUE", &Constant::BONUS_UPDATE_VALUE, nullptr},
    {"LAUNCH_UPDATE_COIN_VALUE", "RAMP_UPDATE_COIN_VALUE", nullptr, &Constant::RAMP_UPDATE_COIN_VALUE},
    {"JETPACK_UPDATE_COIN_VALUE", "BOOST_UPDATE_COIN_VALUE", nullptr, &Constant::BOOST_UPDATE_COIN_VALUE},
    {"BONUS_UPDATE_COIN_VALUE", "BONUS_UPDATE_COIN_VALUE", nullptr, &Constant::BONUS_UPDATE_COIN_VALUE},
    {"OFFLINE_BONUS_VALUE", "OFFLINE_BONUS_VALUE", nullptr, &Constant::OFFLINE_BONUS_VALUE},
    {"OFFLINE_BONUS_INTERVAL_IN_MIN", "OFFLINE_BONUS_INTERVAL_IN_MIN", &Constant::OFFLINE_BONUS_INTERVAL_IN_MIN, nullptr},
    {"MULTIPLIER_VALUE", "MULTIPLIER_VALUE", nullptr, &Constant::MULTIPLIER_VALUE},
    {"DISTANCE_PER_GEAR_COLLECTION", "DISTANCE_PER_GEAR_COLLECTION", nullptr, &Constant::DISTANCE_PER_GEAR_COLLECTION},
    {"FREQUENCY_OF_INTERSITITIAL_ADS", "FREQUENCY_OF_INTERSITITIAL_ADS", &Constant::FREQUENCY_OF_INTERSITITIAL_ADS, nullptr},
    {"FREQUENCY_OF_UPGRADE_BY_ADS", "FREQUENCY_OF_UPGRADE_BY_ADS", &Constant::FREQUENCY_OF_UPGRADE_BY_ADS, nullptr},
}};

std::optional<std::string> TuningLoader::Label(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t k) {
    const auto& columns = reader.Columns();
    // A missing label gives nullopt and not an exception, because labels are looked up while
    // another error is being put into words.
    if (columns.empty() || columns.front().dictData.empty()) return std::nullopt;
    // Takes the first entry whatever its header says, so the label column needs no particular
    // name.
    const auto& cells = columns.front().dictData.begin()->second;
    if (k >= cells.size() || !cells[k]) return std::nullopt;
    return std::string(*cells[k]);
}

namespace {

// The cells of the "VALUE" column, or none when the table has no such column.
const Lumenfox::Csv::ColumnCells* ValueCells(const Lumenfox::Csv::CsvReaderWriter& reader) {
    const auto& columns = reader.Columns();
    if (columns.size() < 2) return nullptr;
    return columns[1].dictData.Find("VALUE");
}

// The first data line the load cannot take: no line, no cell, or not a number of its field's kind.
std::optional<std::size_t> FirstBadLine(const Lumenfox::Csv::CsvReaderWriter& reader) {
    const auto* cells = ValueCells(reader);
    // Without the column there is no single line to blame, and Explain falls back on the bare
    // error text.
    if (!cells) return std::nullopt;
    for (std::size_t k = 0; k < TuningLoader::kFields.size(); ++k) {
        // The first index past the end counts as the bad line: a table with 11 value lines gives k
        // = 11, the twelfth field.
        if (k >= cells->size()) return k;
        const Lumenfox::Csv::CellText cell = (*cells)[k];
        if (!cell) return k;
        try {
            // The parsed numbers are dropped, since only the exception matters. Index 4 goes to
            // ParseInt32 because its entry has an intValue, just as Read uses Int for it.
            if (TuningLoader::kFields[k].intValue)
                engine::ParseInt32(*cell);
            else
                engine::ParseFloat(*cell);
        } catch (const std::exception&) {
            return k;
        }
    }
    return std::nullopt;
}

std::string LinePrefix(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t k) {
    std::string prefix = "line " + std::to_string(TuningLoader::FileLine(k));
    if (const std::optional<std::string> label = TuningLoader::Label(reader, k)) prefix += " \"" + *label + "\"";
    return prefix;
}

// A stream writes -0.5 as it stands, where std::to_string would give -0.500000.
template <typename T>
std::string Number(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

std::string TuningLoader::Explain(const Lumenfox::Csv::CsvReaderWriter& reader, std::string_view text,
                                  const std::exception& error) {
    // The exception carries no line index, so the line is found by a second scan. This relies on
    // the scan and Read taking the lines in the same order: the first line that fails here is then
    // the one that stopped Read.
    const std::optional<std::size_t> bad = FirstBadLine(reader);
    if (!bad) return error.what();
    const Field& field = kFields[*bad];
    std::string said = LinePrefix(reader, *bad) + " (" + std::string(field.name) + ", " +
                       (field.intValue ? "a whole number" : "a decimal number") + "): " + error.what();
    // The line feed hint is only for a table that ran short. With twelve value lines and no final
    // line feed the reader holds 11, the bad index is 11 and the hint is added; a bad cell inside
    // the table gets none.
    const auto* cells = ValueCells(reader);
    // The reader never takes the piece after the last line feed: a last line without one is lost.
    if (cells && *bad >= cells->size() && !text.empty() && text.back() != '\n')
        said += " (the file's last line has no line feed at its end, and a line without one is not read)";
    return said;
}

std::vector<TuningLoader::Finding> TuningLoader::Review(const Lumenfox::Csv::CsvReaderWriter& reader,
                                                        const Tuning_Values& record) {
    std::vector<Finding> findings;
    // Adds a warning, not a refusal, for a value below zero; zero itself passes. The index is
    // given by hand and must be the one Read uses for that field, as it picks both the line and
    // the name in the text.
    const auto negative = [&](std::size_t k, auto value, std::string_view what) {
        if (value < 0)
            findings.push_back({k, false,
                                LinePrefix(reader, k) + ": " + std::string(kFields[k].name) + " is " + Number(value) +
                                    ", a negative " + std::string(what)});
    };
    negative(3, record.LAUNCH_UPDATE_COIN_VALUE, "price step: each ramp upgrade would cost less than the one before");
    negative(4, record.JETPACK_UPDATE_COIN_VALUE, "price step: each boost upgrade would cost less than the one before");
    negative(5, record.BONUS_UPDATE_COIN_VALUE, "price step: each bonus upgrade would cost less than the one before");
    // Zero needs its own test because negative reports only values below it. A negative zero
    // compares equal to 0 and is refused here too, so the interval yields at most one finding.
    if (record.OFFLINE_BONUS_INTERVAL_IN_MIN == 0.0f) {
        findings.push_back({7, true,
                            LinePrefix(reader, 7) + ": " + std::string(kFields[7].name) +
                                " is 0: the offline bonus divides the minutes away by it"});
    }
    negative(7, record.OFFLINE_BONUS_INTERVAL_IN_MIN, "interval: no offline bonus is ever paid");
    negative(8, record.MULTIPLIER_VALUE, "multiplier: a multiplied reward would take coins away");
    negative(9, record.DISTANCE_PER_GEAR_COLLECTION, "distance");
    return findings;
}

void TuningLoader::CheckResource() {
    static constexpr std::array<std::string_view, 4> kExtensions = {".csv", ".txt", ".json", ""};
    const std::vector<std::filesystem::path> files = engine::Resources::FindFiles(kResourceName, kExtensions);
    std::optional<engine::TextAsset> asset = engine::Resources::LoadText(kResourceName);
    if (!asset) return;
    // The path serves only the messages; the text itself was loaded by resource name, and that
    // name stands in when no file was found.
    const std::string file = files.empty() ? std::string(kResourceName) : files.front().string();
    Lumenfox::Csv::CsvReaderWriter reader(*asset);
    Tuning_Values record;
    // Covers the reader's own pass as well as the field parsing. The asset and the reader are
    // declared outside so that the handler can still examine them.
    try {
        reader.Read();
        // A check leaves the tuned values alone: the game manager loads them in its world.
        TuningLoader::Read(reader, record);
    } catch (const std::exception& e) {
        throw std::runtime_error(file + ": " + Explain(reader, asset->Text(), e));
    }
    for (const Finding& finding : Review(reader, record)) {
        // Findings come in line order and the first refusal ends the loop: a zero interval at
        // index 7 comes after the warnings for 3 to 5 are logged and before those for 8 and 9.
        if (finding.refused) throw std::runtime_error(file + ": " + finding.text);
        engine::Debug::LogWarning(file + ": " + finding.text);
    }
}

// Load calls this straight after Read, so values arrive here parsed but not judged; the range
// rules are in Review.
void TuningLoader::CopyToConstant(const Tuning_Values& record) {
    Constant::ANGLE_UPDATE_VALUE = record.LAUNCH_UPDATE_VALUE;
    Constant::JETPACK_UPDATE_VALUE = record.JETPACK_UPDATE_VALUE;
    Constant::BONUS_UPDATE_VALUE = record.BONUS_UPDATE_VALUE;
    Constant::RAMP_UPDATE_COIN_VALUE = record.LAUNCH_UPDATE_COIN_VALUE;
    Constant::BOOST_UPDATE_COIN_VALUE = record.JETPACK_UPDATE_COIN_VALUE;
    Constant::BONUS_UPDATE_COIN_VALUE = record.BONUS_UPDATE_COIN_VALUE;
    Constant::OFFLINE_BONUS_VALUE = record.OFFLINE_BONUS_VALUE;
    Constant::OFFLINE_BONUS_INTERVAL_IN_MIN = record.OFFLINE_BONUS_INTERVAL_IN_MIN;
    Constant::MULTIPLIER_VALUE = record.MULTIPLIER_VALUE;
    Constant::DISTANCE_PER_GEAR_COLLECTION = record.DISTANCE_PER_GEAR_COLLECTION;
    Constant::FREQUENCY_OF_INTERSITITIAL_ADS = record.FREQUENCY_OF_INTERSITITIAL_ADS;
    Constant::FREQUENCY_OF_UPGRADE_BY_ADS = record.FREQUENCY_OF_UPGRADE_BY_ADS;
}

}  // namespace Zephyrcraft
