#include "game/foundation/tuning_loader.hpp"

#include <stdexcept>
#include <string>

#include "engine/core/errors.hpp"
#include "engine/core/number_parse.hpp"
#include "game/foundation/constant.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

namespace Zephyrcraft {

namespace {

// The text of data line k of the "VALUE" column, looked up afresh from the reader each time.
std::string_view ValueCell(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t k) {
    // The column is chosen by position and its cells by the key "VALUE", so the table has to
    // satisfy both.
    const auto& columns = reader.Columns();
    if (columns.size() < 2) {
        throw std::out_of_range("Index was out of range: the tuning table has " + std::to_string(columns.size()) +
                                " column(s), the values are in the second");
    }
    const auto& cells = columns[1].dictData.At("VALUE");
    if (k >= cells.size()) {
        throw std::out_of_range("Index was out of range: the tuning table has " + std::to_string(cells.size()) +
                                " value line(s), line " + std::to_string(k + 1) + " was asked for");
    }
    // A line can be counted in the column and still hold no cell, so this is tested apart from the
    // length, before the dereference below.
    if (!cells[k]) {
        throw engine::MissingValueError("Value cannot be null: tuning value line " + std::to_string(k + 1) +
                                        " has no cell under \"VALUE\"");
    }
    return *cells[k];
}

// The view from ValueCell owns no text; Float and Int parse it within the same expression, so
// nothing holds on to it.
float Float(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t k) { return engine::ParseFloat(ValueCell(reader, k)); }
std::int32_t Int(const Lumenfox::Csv::CsvReaderWriter& reader, std::size_t k) { return engine::ParseInt32(ValueCell(reader, k)); }

}  // namespace

void TuningLoader::Load(const Lumenfox::Csv::CsvReaderWriter& reader, Tuning_Values& record) {
    // Starting from zeros keeps values of an earlier load out of a failed one: if the cell at
    // index 4 does not parse, the first four fields are new and the other eight are 0.
    record = Tuning_Values{};
    // The index alone ties a line to its field, as the labels are not compared. Moving a line in
    // the table means renumbering here.
    record.LAUNCH_UPDATE_VALUE = Float(reader, 0);
    record.JETPACK_UPDATE_VALUE = Float(reader, 1);
    record.BONUS_UPDATE_VALUE = Float(reader, 2);
    record.LAUNCH_UPDATE_COIN_VALUE = Int(reader, 3);
    record.JETPACK_UPDATE_COIN_VALUE = Int(reader, 4);
    record.BONUS_UPDATE_COIN_VALUE = Int(reader, 5);
    record.OFFLINE_BONUS_VALUE = Int(reader, 6);
    record.OFFLINE_BONUS_INTERVAL_IN_MIN = Float(reader, 7);
    record.MULTIPLIER_VALUE = Int(reader, 8);
    record.DISTANCE_PER_GEAR_COLLECTION = Int(reader, 9);
    record.FREQUENCY_OF_INTERSITITIAL_ADS = Float(reader, 10);
    record.FREQUENCY_OF_UPGRADE_BY_ADS = Float(reader, 11);
    CopyToConstant(record);
}

// Row i describes data line i, so the same index serves Label. Three rows have a Constant name
// that differs from the record's: the launch value and the launch and jetpack coin values. The
// pointers are the addresses of the live fields, so reading through them gives the current value,
// not the loaded one.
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
    // The first column is read under whatever key it has, so its heading is free. Both emptiness
    // tests are needed before front() and begin() are used.
    if (columns.empty() || columns.front().dictData.empty()) return std::nullopt;
    const auto& cells = columns.front().dictData.begin()->second;
    if (k >= cells.size() || !cells[k]) return std::nullopt;
    return std::string(*cells[k]);
}

void TuningLoader::CopyToConstant(const Tuning_Values& record) {
    // These are plain number assignments that cannot throw, so once the first is reached all
    // twelve are made.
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
