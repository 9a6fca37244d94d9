#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/play/balance/balance_run.hpp"

namespace Zephyrcraft {

// What one tuning file's players played: per profile, each player's runs in run order.
struct BalanceTuning {
    std::string label;    // the name the report gives it
    std::string file;     // the tuning table played
    std::string runsCsv;  // its runs' table, in the output folder
    std::map<std::string, std::vector<std::vector<BalanceRun>>> players;
};

struct BalanceData {
    std::uint64_t seed = 1;
    int players = 0;
    double hours = 0;
    std::vector<std::string> profiles;  // in the order asked for
    std::vector<BalanceTuning> tunings;
};

// Writes the studio's outputs into folder: each tuning's runs table (runs.csv for the first,
// runs.LABEL.csv for the others, all with the published header), summary.json and report.html
// (its plots drawn by gnuplot, embedded). False, with why, when a file cannot be written.
bool WriteBalanceOutputs(const BalanceData& data, const std::filesystem::path& folder, std::string& why);

// The text of a runs table: the header, then one line a run, each line ending in a line feed.
std::string RunsCsvText(const BalanceTuning& tuning, const std::vector<std::string>& profiles);

}  // namespace Zephyrcraft
