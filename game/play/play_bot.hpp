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
    std::string launchType;     // as the report names it, "None" before a launch
    std::int32_t distance = 0;  // metres, as the game over screen counted them
    std::int32_t reward = 0;    // the coins collected
    std::int32_t coins = 0;     // the total once the upgrades were bought
    int upgrades = 0;           // bought after the run
    int unlocks = 0;            // gears and jetpacks revealed by the run
    std::string collect;        // "default" or "multiplied"
    double idleSeconds = 0.0;   // from the start button to the collect, without the pointer held
};

// How the bot plays: the defaults are the bot of `play --bot`; the balance studio's player
// profiles set the rest.
struct BotHabits {
    // The launch tap: at a random moment of the arrow's swing, or aimed at an angle of the arrow
    // (degrees, the best band's middle) with a normal spread.
    bool aimTap = false;
    float aimDegrees = 15.0f;
    float aimSpreadDegrees = 0.0f;
    // Seconds after the launch before the jetpack is held, drawn between the two (then held while
    // the fuel lasts).
    double holdDelayMin = 0.0;
    double holdDelayMax = 0.0;
    // The chance of watching a rewarded video when one is offered: 0 never, 1 always.
    double watchChance = 0.5;
    // The track bought first whenever affordable ("ramp", "boost" or "bonus"); the others, and
    // every track when empty, cheapest first.
    std::string firstTrack;
};

// "run 2: launch Epic, distance 431 m, reward 57, coins 12, upgrades 3, unlocks 1"
std::string FormatBotRun(const BotRun& run);

// Plays whole runs as a player would, through the script runner's moves only (clicks, taps and
// holds): from the menu (dismissing the popups and ads in the way) it starts a run, taps the
// launch timing arrow (at a random moment, unless its habits aim), holds the jetpack while the
// fuel lasts, collects the reward (multiplied by a rewarded video when one is offered and its
// habits say so: by default a coin flip), and back on the menu buys the cheapest affordable
// upgrade (or its habits' track first) until none is affordable. It reads the game's state (the
// tracks' prices, the coin total, whether a video is available, the launch arrow's angle when it
// aims) only to decide what to do.
class PlayBot {
public:
    PlayBot(ScriptRunner& runner, std::uint64_t seed, BotHabits habits = {});

    // Plays run number `run`; false, with why, when the game stopped answering.
    bool PlayRun(int run, BotRun& result, std::string& why);

private:
    bool ToMenu(std::string& why);
    bool Launch(std::string& why);
    bool Collect(std::string& why);
    bool BuyUpgrades(BotRun& result, std::string& why);
    std::int32_t Coins() const;

    // Taps the launch arrow as it comes to the aimed angle; false when it cannot be found.
    bool TapArrow();
    // Whether the player takes a rewarded video offered now.
    bool Watches();

    ScriptRunner& runner_;
    std::mt19937_64 random_;
    BotHabits habits_;
    // What the journal told of the run under way.
    BotRun current_;
    double runStartedAt_ = 0.0;
    double heldSeconds_ = 0.0;
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace Zephyrcraft
