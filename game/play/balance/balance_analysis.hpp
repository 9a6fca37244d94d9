#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/play/balance/balance_run.hpp"

namespace Zephyrcraft {

// Distances past this end the world (the HUD's banner says so).
inline constexpr std::int32_t kWorldCompleteDistance = 22100;
inline constexpr int kGearUnlocks = 17;     // gears 1 to 17 (the first is worn from the start)
inline constexpr int kJetpackUnlocks = 8;   // jetpacks 1 to 8

// The figures of one player's runs that the targets are about. Times are hours of play; an
// absent time was not reached in the hours played.
struct PlayerFigures {
    double hoursPlayed = 0;
    int firstSessionRunsWithoutUpgrade = 0;      // the longest stretch in a row in the first session
    int upgradesIn10Minutes = 0;                 // levels bought in the first 10 minutes of play
    int gearsIn10Minutes = 0;
    int jetpacksIn10Minutes = 0;
    int runsWithoutUpgradeIn5Hours = 0;          // the longest stretch in the first 5 hours
    double coinsOverCheapestPrice = 0;           // the most coins held, in prices of the cheapest next upgrade
    std::vector<std::optional<double>> gearHours;     // gear k at [k - 1]
    std::vector<std::optional<double>> jetpackHours;  // jetpack k at [k - 1]
    std::optional<double> worldCompleteHours;
    std::optional<double> allTracksMaxedHours;
};

// One player's runs, in run order.
PlayerFigures FiguresOf(const std::vector<BalanceRun>& runs);

// A figure over players: the median, the 10th and 90th percentiles (nearest rank); an absent
// value counts as later than every present one.
struct Spread {
    std::optional<double> p10, median, p90;
};
Spread SpreadOf(std::vector<std::optional<double>> values);

// The median player's figures and the targets checked against them, for one tuning and profile.
struct TargetCheck {
    std::string name;       // the figure's field name in summary.json
    std::string wording;    // the target as a designer reads it
    std::string limit;      // "<= 1", ">= 6", ...
    std::optional<double> value;
    std::string status;     // "pass", "fail" or "unknown" (not reached in the hours played, short of the limit)
};
std::vector<TargetCheck> CheckTargets(const std::string& profile, const std::vector<PlayerFigures>& players,
                                      double hours);

// The "median_player" object of summary.json: each figure's median over the players.
nlohmann::ordered_json MedianPlayer(const std::vector<PlayerFigures>& players);

}  // namespace Zephyrcraft
