// `zephyrcraft tuning check FILE`: loads a tuning table exactly as the game does at start-up.
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/zephyrcraft/commands.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/text_asset.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

namespace zephyrcraft_app {

namespace {

void PrintConstants(std::ostream& out) {
    using Zephyrcraft::Constant;
    out << "ANGLE_UPDATE_VALUE=" << Constant::ANGLE_UPDATE_VALUE << '\n'
        << "JETPACK_UPDATE_VALUE=" << Constant::JETPACK_UPDATE_VALUE << '\n'
        << "BONUS_UPDATE_VALUE=" << Constant::BONUS_UPDATE_VALUE << '\n'
        << "RAMP_UPDATE_COIN_VALUE=" << Constant::RAMP_UPDATE_COIN_VALUE << '\n'
        << "BOOST_UPDATE_COIN_VALUE=" << Constant::BOOST_UPDATE_COIN_VALUE << '\n'
        << "BONUS_UPDATE_COIN_VALUE=" << Constant::BONUS_UPDATE_COIN_VALUE << '\n'
        << "OFFLINE_BONUS_VALUE=" << Constant::OFFLINE_BONUS_VALUE << '\n'
        << "OFFLINE_BONUS_INTERVAL_IN_MIN=" << Constant::OFFLINE_BONUS_INTERVAL_IN_MIN << '\n'
        << "MULTIPLIER_VALUE=" << Constant::MULTIPLIER_VALUE << '\n'
        << "DISTANCE_PER_GEAR_COLLECTION=" << Constant::DISTANCE_PER_GEAR_COLLECTION << '\n'
        << "FREQUENCY_OF_INTERSITITIAL_ADS=" << Constant::FREQUENCY_OF_INTERSITITIAL_ADS << '\n'
        << "FREQUENCY_OF_UPGRADE_BY_ADS=" << Constant::FREQUENCY_OF_UPGRADE_BY_ADS << '\n';
}

int Check(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "tuning check: cannot open " << path << '\n';
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Bound as a resource, like the shipped table, so that the load is the game's own.
    Lumenfox::Csv::CsvReaderWriter reader(engine::TextAsset(std::string(Zephyrcraft::TuningLoader::kResourceName), text.str()));
    Zephyrcraft::Tuning_Values record;
    try {
        reader.Read();
        Zephyrcraft::TuningLoader::Load(reader, record);
    } catch (const std::exception& e) {
        std::cerr << "tuning check: " << path << ": " << e.what() << '\n'
                  << "tuning check: the load failed, so the tuned values stay zero" << '\n';
        return 1;
    }
    PrintConstants(std::cout);
    return 0;
}

}  // namespace

void AddTuningCommand(CLI::App& app) {
    auto* tuning = app.add_subcommand("tuning", "Work with tuning tables");
    tuning->require_subcommand(1);
    auto* check = tuning->add_subcommand("check", "Load a tuning table as the game does and print the values it sets");
    auto file = std::make_shared<std::string>();
    check->add_option("FILE", *file, "The tuning table (comma-separated)")->required();
    check->callback([file] { ExitCode() = Check(*file); });
}

}  // namespace zephyrcraft_app
