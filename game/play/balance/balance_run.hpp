#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace Zephyrcraft {

// One run of a simulated player, as the balance studio records it.
struct BalanceRun {
    int player = 0;               // 1.. within its profile
    std::string profile;
    int session = 0;              // 1..
    int run = 0;                  // 1.., counted over all the player's sessions
    double playTimeSeconds = 0;   // the player's play time when the run's collect ended
    std::string launchType;       // as the report names it
    std::int32_t distance = 0;
    std::int32_t reward = 0;
    std::string collect;          // "default" or "multiplied"
    std::int32_t coins = 0;       // held after the run's spending
    std::int32_t rampLevel = 0;   // the tracks' levels after the run
    std::int32_t boostLevel = 0;
    std::int32_t bonusLevel = 0;
    std::int32_t gears = 0;       // unlocked so far, after the run
    std::int32_t jetpacks = 0;
    int ads = 0;                  // interstitials and rewarded videos shown during the run
    // Beyond the published table, for the report.
    int upgrades = 0;             // bought after the run
    std::int32_t cheapestPrice = 0;  // of the cheapest next upgrade after the spending; 0 when all are maxed
    double idleSeconds = 0;       // from the start button to the collect without the pointer held
};

// The published header of runs.csv, which other tools read.
inline constexpr std::string_view kRunsCsvHeader =
    "player,profile,session,run,play_time_s,launch_type,distance,reward,collect,coins,ramp_level,boost_level,"
    "bonus_level,gears,jetpacks,ads";

// A line of runs.csv (without its line feed); play time with millisecond precision.
std::string RunsCsvLine(const BalanceRun& run);

// The worker's record of a run: the published columns, then the report's own.
std::string WorkerLine(const BalanceRun& run);
// Reads WorkerLine's text back; false for a line that is not one.
bool ParseWorkerLine(std::string_view line, BalanceRun& run);

}  // namespace Zephyrcraft
