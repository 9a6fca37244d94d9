#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/play/play_bot.hpp"

namespace Zephyrcraft {

// A kind of player the balance studio simulates: how it plays a run (the bot's habits) and how
// it comes back to the game (sessions of so many runs, so many hours apart).
struct PlayerProfile {
    std::string name;
    std::string description;
    BotHabits habits;
    int runsPerSession = 8;
    double gapHours = 12.0;
};

// The profiles the studio ships: "casual" (random tap, watches half the videos offered, 8 runs
// twice a day), "keen" (aims well, always watches, 20 runs four times a day) and "focused" (aims,
// never watches, buys the ramp first, 8 runs twice a day).
const std::vector<PlayerProfile>& PlayerProfiles();
std::optional<PlayerProfile> FindPlayerProfile(std::string_view name);

}  // namespace Zephyrcraft
