#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/event.hpp"

namespace Zephyrcraft {

class ScriptRunner;

// What one run of the bot came to.
struct BotRun {
    int run = 0;
    std::string launchType;      // as the report names it, "None" before a launch
    std::int32_t distance = 0;   // metres, as the game over screen counted them
    std::int32_t reward = 0;     // the coins collected
    std::int32_t coins = 0;      // the total once the upgrades were bought
    int upgrades = 0;            // bought after the run
    int unlocks = 0;             // gears and jetpacks revealed by the run
};

// "run 2: launch Epic, distance 431 m, reward 57, coins 12, upgrades 3, unlocks 1"
std::string FormatBotRun(const BotRun& run);

// Plays whole runs as a player would, through the script runner's moves only (clicks, taps and
// holds): from the menu (dismissing the popups and ads in the way) it starts a run, taps the
// launch timing arrow at a random moment, holds the jetpack while the fuel lasts, collects the
// reward (multiplied by a rewarded video when one is offered and a coin flip says so), and back on
// the menu buys the cheapest affordable upgrade until none is affordable.
class PlayBot {
public:
    PlayBot(ScriptRunner& runner, std::uint64_t seed);

    // Plays run number `run`; false, with why, when the game stopped answering.
    bool PlayRun(int run, BotRun& result, std::string& why);

private:
    bool ToMenu(std::string& why);
    bool Launch(std::string& why);
    bool Collect(std::string& why);
    bool BuyUpgrades(BotRun& result, std::string& why);
    std::int32_t Coins() const;

    ScriptRunner& runner_;
    std::mt19937_64 random_;
    // What the journal told of the run under way.
    BotRun current_;
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace Zephyrcraft
