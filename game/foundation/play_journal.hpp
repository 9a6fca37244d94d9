#pragma once

#include <cstdint>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/world_context.hpp"
#include "game/player/player_state.hpp"

namespace Zephyrcraft {

// What a run decided at its launch: the markers as placed (before the launch quality's push), the
// push, the ramp's angle, gravity, the velocity the launch applies and the jetpack's figures.
struct LaunchFigures {
    LaunchType launchType = LaunchType::None;
    engine::Vector3 start{0.0f};
    engine::Vector3 target{0.0f};
    float push = 0.0f;
    float angleDeg = 0.0f;
    float gravity = 0.0f;
    engine::Vector3 velocity{0.0f};
    float boostPower = 0.0f;
    float fuelTime = 0.0f;
};

// The game over screen's figures for one run, as it computed them.
struct GameOverFigures {
    float score = 0.0f;
    bool isBest = false;
    float best = 0.0f;
    float bonusPerDistance = 0.0f;
    std::int32_t distance = 0;
    std::int32_t bonus = 0;
    std::int32_t defaultReward = 0;
    std::int32_t multiplier = 0;
    std::int32_t multipliedReward = 0;
    bool canShowInterstitial = false;
};

enum class CollectKind { Default, Multiplied };

// A reward paid from the game over screen.
struct CollectFigures {
    CollectKind kind = CollectKind::Default;
    std::int32_t amount = 0;
    bool interstitial = false;  // an interstitial was shown before it was paid
};

// An upgrade bought on the main menu; track is "ramp", "boost" or "bonus".
struct UpgradeFigures {
    std::string track;
    std::int32_t level = 0;
    std::int32_t price = 0;
    bool byVideo = false;
};

enum class UnlockKind { Gear, Jetpack };

// The moments of play that tools follow (the scripted player's report, the bot, support logs),
// carrying the game's own values. Nothing in the game listens to these; raising one with no
// listener costs a branch.
struct PlayJournal {
    static inline engine::WorldEvent<> RunStarted;                        // the start button began a run
    static inline engine::WorldEvent<const LaunchFigures&> Launched;      // the launch velocity was applied
    static inline engine::WorldEvent<float> FuelEnded;                    // seconds of fuel used
    static inline engine::WorldEvent<float> Landed;                       // the character's z at landing
    static inline engine::WorldEvent<const GameOverFigures&> GameOver;    // the reward was computed
    static inline engine::WorldEvent<const CollectFigures&> Collected;    // a reward was paid
    static inline engine::WorldEvent<std::int32_t> CoinsChanged;          // the new total
    static inline engine::WorldEvent<const UpgradeFigures&> Upgraded;     // level is the level reached
    static inline engine::WorldEvent<UnlockKind, std::int32_t> Unlocked;  // the index unlocked
    static inline engine::WorldEvent<std::int64_t, std::int32_t> OfflinePaid;  // minutes away, reward
};

}  // namespace Zephyrcraft
