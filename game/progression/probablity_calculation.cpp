/*
 * Draws from shuffled decks and a fixed schedule, and publishes the results in Constant for other
 * code to read. Both decks share Draw and one random generator, but each has its own position
 * counter.
 */
#include "game/progression/probablity_calculation.hpp"

#include <algorithm>
#include <utility>

#include "game/foundation/constant.hpp"

namespace Zephyrcraft {

void ProbablityCalculation::Deal(std::vector<std::int32_t>& deck) {
    deck.clear();
    for (std::int32_t card = minValue; card < maxValue; ++card) deck.push_back(card);
    // Every card gets an independent random 128-bit key and the deck is ordered by key: a uniform
    // permutation.
    std::vector<std::pair<std::pair<std::uint64_t, std::uint64_t>, std::int32_t>> keyed;
    keyed.reserve(deck.size());
    // Braces evaluate left to right, so a given seed yields the same keys and the same deal.
    for (std::int32_t card : deck) keyed.push_back({{random_(), random_()}, card});
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) deck[i] = keyed[i].second;
}

std::int32_t ProbablityCalculation::Draw(std::vector<std::int32_t>& deck, std::int32_t& counter) {
    if (counter == maxValue) {
        counter = 0;
        Deal(deck);
    } else if (counter == 0) {
        Deal(deck);
    }
    // This also catches a deck shorter than maxValue: cards 2 to 9 are 8 cards, so counter 8 deals
    // again from position 0.
    if (deck.empty() || counter < 0 || static_cast<std::size_t>(counter) >= deck.size()) {
        // A deck without cards (minValue >= maxValue) is a data error: deal the plain order.
        Deal(deck);
        counter = 0;
        if (deck.empty()) return minValue;
    }
    std::int32_t card = deck[static_cast<std::size_t>(counter)];
    ++counter;
    return card;
}

void ProbablityCalculation::PercentageCalculationForUpgradeByVideo() {
    std::int32_t card = Draw(intListForUpgradeByVideoLoop, upgradeByVideoLoopCounter);
    // A frequency of 30 gives 3.0, so cards 0, 1 and 2 say yes: three in ten. At 0 no card does.
    Constant::UPGRADE_BY_VIDEO = Constant::FREQUENCY_OF_UPGRADE_BY_ADS / 10.0 > static_cast<double>(card);
}

void ProbablityCalculation::CalculatingProbablity() {
    std::int32_t a = advertisementLoopCounter;
    // The counter starts at 0, so values 3, 5, 7 and 9 are the 4th, 6th, 8th and 10th calls.
    Constant::CAN_SHOW_INTERSTITIAL_ADS = a <= 2 ? false : (a <= 9 ? a % 2 == 1 : true);
    ++advertisementLoopCounter;

    std::int32_t card = Draw(intListForMultiplierLoop, multiplierLoopCounter);
    // In a deck of 0 to 9, six cards give 2, three give 3 and one gives 5.
    Constant::MULTIPLIER_VALUE = card <= 5 ? 2 : (card <= 8 ? 3 : 5);
}

}  // namespace Zephyrcraft
