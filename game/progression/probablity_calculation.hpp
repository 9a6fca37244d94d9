#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/world_context.hpp"

namespace Zephyrcraft {

// The game's three pieces of chance. The multiplier card (2, 3 or 5 for a rewarded video) and the
// video card (whether an unaffordable upgrade is offered for a video) come from shuffled decks of
// the cards minValue..maxValue-1, dealt anew every maxValue draws, so each block of ten draws holds
// every card once. The interstitial schedule is fixed: the 4th, 6th, 8th and 10th game over and
// every one from the 11th may show an interstitial.
//
// Everything lives in memory: a new process starts with empty decks and zero counters.
class ProbablityCalculation : public engine::Component {
public:
    std::int32_t minValue = 0;
    std::int32_t maxValue = 10;
    std::int32_t multiplierLoopCounter = 0;
    std::int32_t advertisementLoopCounter = 0;
    std::int32_t upgradeByVideoLoopCounter = 0;
    std::vector<std::int32_t> intListForMultiplierLoop;
    std::vector<std::int32_t> intListForUpgradeByVideoLoop;

    // Once per game over, before the multiplier is read: advances the interstitial schedule
    // (CAN_SHOW_INTERSTITIAL_ADS), then draws a multiplier card (MULTIPLIER_VALUE).
    void CalculatingProbablity();
    // At each refresh of an unaffordable upgrade track: draws a video card (UPGRADE_BY_VIDEO).
    void PercentageCalculationForUpgradeByVideo();

    // Makes the shuffles repeatable (scripted play and the bot); by default they are seeded from
    // the system's random source.
    void Seed(std::uint64_t seed) { random_.seed(seed); }

    // The card value a draw yields from a deck at a position counter: deals when due, advances.
    std::int32_t Draw(std::vector<std::int32_t>& deck, std::int32_t& counter);

private:
    void Deal(std::vector<std::int32_t>& deck);

    std::mt19937_64 random_{engine::WorldContext::Current().random.SourceSeed()};
};

}  // namespace Zephyrcraft
