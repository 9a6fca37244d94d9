/*
 * Boils the runs of each simulated player down to a few figures, takes medians over the players
 * and compares them with fixed targets. FiguresOf makes one pass over one player's runs and
 * depends on their order. CheckTargets and MedianPlayer both go through MedianOf, so the value
 * checked and the value reported agree, and the target names have to stay equal to the JSON keys.
 * A moment not reached travels as an empty optional all the way to the JSON, where it becomes
 * null.
 */
#include "game/play/balance/balance_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Zephyrcraft {

namespace {

// Stands for an absent value while SpreadOf sorts, so that it lands after every finite one;
// Present turns it back into an empty optional.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The level at which FiguresOf counts a track as maxed. CheapestPrice in the balance player tests
// Constant::MAX_NUMBER_OF_UPGRADE instead, so a change to either number concerns both places.
constexpr int kMaxLevel = 250;

// %g drops trailing zeros, so 8.0 reads as 8 in the target texts. With its six significant digits
// the text fits easily in 32 bytes.
std::string Limit(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

double Hours(const BalanceRun& run) { return run.playTimeSeconds / 3600.0; }

// Nearest-rank percentile of sorted values.
double Rank(const std::vector<double>& sorted, double fraction) {
    // Needs at least one value; SpreadOf returns early for none. With 5 values, 0.1 gives
    // ceil(0.5) = rank 1, 0.5 gives ceil(2.5) = rank 3 and 0.9 gives ceil(4.5) = rank 5. With 4
    // values the median is rank 2, the lower of the middle two, so nothing is averaged with an
    // infinity.
    const std::size_t n = sorted.size();
    std::size_t k = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(n)));
    // Without the lower bound a fraction of 0 would give rank 0, and k - 1 would wrap round.
    k = std::clamp<std::size_t>(k, 1, n);
    return sorted[k - 1];
}

std::optional<double> Present(double v) {
    if (std::isinf(v)) return std::nullopt;
    return v;
}

// An absent value becomes JSON null, so its key stays in the object.
nlohmann::ordered_json Json(const std::optional<double>& v) { return v ? nlohmann::ordered_json(*v) : nullptr; }

}  // namespace

PlayerFigures FiguresOf(const std::vector<BalanceRun>& runs) {
    PlayerFigures f;
    // Both lists get their full length even for a player with no runs, because later code indexes
    // them at k - 1 and calls back() without a check.
    f.gearHours.assign(kGearUnlocks, std::nullopt);
    f.jetpackHours.assign(kJetpackUnlocks, std::nullopt);
    int streakFirstSession = 0, streak5h = 0;
    for (const BalanceRun& run : runs) {
        const double hours = Hours(run);
        f.hoursPlayed = std::max(f.hoursPlayed, hours);
        if (run.session == 1) {
            // A run with an upgrade ends the streak: upgrades of 0, 0, 3, 0 give streaks of 1, 2,
            // 0, 1 and a longest of 2.
            streakFirstSession = run.upgrades == 0 ? streakFirstSession + 1 : 0;
            f.firstSessionRunsWithoutUpgrade = std::max(f.firstSessionRunsWithoutUpgrade, streakFirstSession);
        }
        // This streak is not reset when a session starts, so it can span several. A run at exactly
        // 5 hours still counts.
        if (hours <= 5.0) {
            streak5h = run.upgrades == 0 ? streak5h + 1 : 0;
            f.runsWithoutUpgradeIn5Hours = std::max(f.runsWithoutUpgradeIn5Hours, streak5h);
        }
        // Each run overwrites the figures, so the last one within 600 seconds decides; this is
        // where run order matters. If the first run already ends later, all three stay 0.
        if (run.playTimeSeconds <= 600.0) {
            f.upgradesIn10Minutes = run.rampLevel + run.boostLevel + run.bonusLevel;
            f.gearsIn10Minutes = run.gears;
            f.jetpacksIn10Minutes = run.jetpacks;
        }
        // A price of 0 means that no upgrade is left to buy, so there is nothing to divide by. 150
        // coins against a price of 100 give 1.5.
        if (run.cheapestPrice > 0)
            f.coinsOverCheapestPrice =
                std::max(f.coinsOverCheapestPrice, static_cast<double>(run.coins) / static_cast<double>(run.cheapestPrice));
        // Keeps the hour of the first run that shows gear k. A run that takes the count from 2 to
        // 4 stamps gears 3 and 4 with the same hour, and counts above kGearUnlocks are ignored to
        // stay inside the list.
        for (int k = 1; k <= kGearUnlocks && k <= run.gears; ++k)
            if (!f.gearHours[k - 1]) f.gearHours[k - 1] = hours;
        for (int k = 1; k <= kJetpackUnlocks && k <= run.jetpacks; ++k)
            if (!f.jetpackHours[k - 1]) f.jetpackHours[k - 1] = hours;
        // The distance has to be passed, not just reached: 22100 does not count and 22101 does.
        if (!f.worldCompleteHours && run.distance > kWorldCompleteDistance) f.worldCompleteHours = hours;
        if (!f.allTracksMaxedHours && run.rampLevel >= kMaxLevel && run.boostLevel >= kMaxLevel && run.bonusLevel >= kMaxLevel)
            f.allTracksMaxedHours = hours;
    }
    return f;
}

// For 2, absent and 5 the sorted list is 2, 5, infinity: p10 is 2, the median is 5 and p90 is
// absent. The median is therefore present when at least half of the players have a value.
Spread SpreadOf(std::vector<std::optional<double>> values) {
    Spread s;
    if (values.empty()) return s;
    std::vector<double> sorted;
    for (const auto& v : values) sorted.push_back(v ? *v : kInfinity);
    std::sort(sorted.begin(), sorted.end());
    s.p10 = Present(Rank(sorted, 0.1));
    s.median = Present(Rank(sorted, 0.5));
    s.p90 = Present(Rank(sorted, 0.9));
    return s;
}

namespace {

template <class Get> std::optional<double> MedianOf(const std::vector<PlayerFigures>& players, Get get) {
    std::vector<std::optional<double>> values;
    for (const PlayerFigures& p : players) values.push_back(get(p));
    return SpreadOf(std::move(values)).median;
}

// The limit itself passes, and an absent value leaves the status at unknown.
TargetCheck AtMost(std::string name, std::string wording, double limit, std::optional<double> value) {
    TargetCheck c{std::move(name), std::move(wording), "<= " + Limit(limit), value, "unknown"};
    if (value) c.status = *value <= limit ? "pass" : "fail";
    return c;
}

TargetCheck AtLeast(std::string name, std::string wording, double limit, std::optional<double> value) {
    TargetCheck c{std::move(name), std::move(wording), ">= " + Limit(limit), value, "unknown"};
    if (value) c.status = *value >= limit ? "pass" : "fail";
    return c;
}

// A moment to come late: not reached in the hours played passes when those hours already reach
// the limit, and is unknown otherwise.
TargetCheck NotBefore(std::string name, std::string wording, double limit, std::optional<double> value, double hours) {
    // With a limit of 3 hours, a value of 2.5 fails. An absent value passes when 4 hours were
    // played and stays unknown after 2.
    TargetCheck c = AtLeast(std::move(name), std::move(wording), limit, value);
    if (!value) c.status = hours >= limit ? "pass" : "unknown";
    return c;
}

}  // namespace

std::vector<TargetCheck> CheckTargets(const std::string& profile, const std::vector<PlayerFigures>& players, double hours) {
    const auto m = [&](auto get) { return MedianOf(players, get); };
    // Every profile name other than keen gets the 12 hour limit.
    const double maxedHours = profile == "keen" ? 8.0 : 12.0;
    std::vector<TargetCheck> checks;
    checks.push_back(AtMost("first_session_runs_in_a_row_without_upgrade",
                            "the first session has an upgrade to buy after almost every run", 1,
                            m([](const PlayerFigures& p) { return std::optional<double>(p.firstSessionRunsWithoutUpgrade); })));
    checks.push_back(AtLeast("upgrades_in_first_10_minutes", "the first 10 minutes bring at least 6 upgrades", 6,
                             m([](const PlayerFigures& p) { return std::optional<double>(p.upgradesIn10Minutes); })));
    checks.push_back(AtLeast("gears_in_first_10_minutes", "the first 10 minutes bring at least 2 gears", 2,
                             m([](const PlayerFigures& p) { return std::optional<double>(p.gearsIn10Minutes); })));
    checks.push_back(AtLeast("jetpacks_in_first_10_minutes", "the first 10 minutes bring at least 1 jetpack", 1,
                             m([](const PlayerFigures& p) { return std::optional<double>(p.jetpacksIn10Minutes); })));
    // No stretch of 5 means a longest stretch of at most 4, hence the limit one below the number
    // in the wording.
    checks.push_back(AtMost("runs_in_a_row_without_upgrade_in_first_5_hours",
                            "no stretch of 5 runs without an upgrade affordable in the first 5 hours", 4,
                            m([](const PlayerFigures& p) { return std::optional<double>(p.runsWithoutUpgradeIn5Hours); })));
    checks.push_back(AtMost("most_coins_held_in_cheapest_prices",
                            "coins held never exceed 20 times the cheapest next upgrade's price", 20,
                            m([](const PlayerFigures& p) { return std::optional<double>(p.coinsOverCheapestPrice); })));
    checks.push_back(NotBefore("last_gear_hours", "the last gear comes after at least 3 hours of play", 3,
                               m([](const PlayerFigures& p) { return p.gearHours.back(); }), hours));
    checks.push_back(NotBefore("world_complete_hours", "world complete after at least 5 hours", 5,
                               m([](const PlayerFigures& p) { return p.worldCompleteHours; }), hours));
    checks.push_back(NotBefore("all_tracks_maxed_hours",
                               "all three tracks maxed after at least " + Limit(maxedHours) + " hours",
                               maxedHours, m([](const PlayerFigures& p) { return p.allTracksMaxedHours; }), hours));
    return checks;
}

// Each figure's median is taken on its own, so together they need not match any one player. The
// ordered JSON type keeps the keys in the order they are set here.
nlohmann::ordered_json MedianPlayer(const std::vector<PlayerFigures>& players) {
    const auto m = [&](auto get) { return Json(MedianOf(players, get)); };
    nlohmann::ordered_json j;
    j["hours_played"] = m([](const PlayerFigures& p) { return std::optional<double>(p.hoursPlayed); });
    j["first_session_runs_in_a_row_without_upgrade"] =
        m([](const PlayerFigures& p) { return std::optional<double>(p.firstSessionRunsWithoutUpgrade); });
    j["upgrades_in_first_10_minutes"] = m([](const PlayerFigures& p) { return std::optional<double>(p.upgradesIn10Minutes); });
    j["gears_in_first_10_minutes"] = m([](const PlayerFigures& p) { return std::optional<double>(p.gearsIn10Minutes); });
    j["jetpacks_in_first_10_minutes"] = m([](const PlayerFigures& p) { return std::optional<double>(p.jetpacksIn10Minutes); });
    j["runs_in_a_row_without_upgrade_in_first_5_hours"] =
        m([](const PlayerFigures& p) { return std::optional<double>(p.runsWithoutUpgradeIn5Hours); });
    j["most_coins_held_in_cheapest_prices"] =
        m([](const PlayerFigures& p) { return std::optional<double>(p.coinsOverCheapestPrice); });
    for (int k = 1; k <= kGearUnlocks; ++k)
        j["gear_" + std::to_string(k) + "_hours"] = m([k](const PlayerFigures& p) { return p.gearHours[k - 1]; });
    // Has to follow the loop that sets the numbered gear keys, since operator[] would create a
    // null entry for a key not there yet.
    j["last_gear_hours"] = j["gear_" + std::to_string(kGearUnlocks) + "_hours"];
    for (int k = 1; k <= kJetpackUnlocks; ++k)
        j["jetpack_" + std::to_string(k) + "_hours"] = m([k](const PlayerFigures& p) { return p.jetpackHours[k - 1]; });
    j["world_complete_hours"] = m([](const PlayerFigures& p) { return p.worldCompleteHours; });
    j["all_tracks_maxed_hours"] = m([](const PlayerFigures& p) { return p.allTracksMaxedHours; });
    return j;
}

}  // namespace Zephyrcraft
