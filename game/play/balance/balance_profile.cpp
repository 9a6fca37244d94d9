/*
 * Builds the table of simulated players once and looks them up by name. The first call fills in
 * each profile on top of the defaults of PlayerProfile and its habits, later calls return the same
 * list, and the lookup hands out copies from it. The descriptions restate by hand the numbers set
 * below them, so change both together.
 */
#include "game/play/balance/balance_profile.hpp"

namespace Zephyrcraft {

const std::vector<PlayerProfile>& PlayerProfiles() {
    // Runs on the first call only; the language makes that initialisation happen once even when
    // threads race for it.
    static const std::vector<PlayerProfile> profiles = [] {
        std::vector<PlayerProfile> all;

        PlayerProfile casual;
        casual.name = "casual";
        casual.description = "taps the arrow at random, holds the jetpack after a moment, watches a video when offered "
                             "half the time, buys the cheapest upgrade first; 8 runs a session, twice a day";
        casual.habits.aimTap = false;
        casual.habits.holdDelayMin = 0.1;
        casual.habits.holdDelayMax = 0.6;
        casual.habits.watchChance = 0.5;
        casual.runsPerSession = 8;
        casual.gapHours = 12.0;
        all.push_back(casual);

        PlayerProfile keen;
        keen.name = "keen";
        keen.description = "aims the tap at the best band (a spread of 4 degrees), holds the jetpack at once, always "
                           "watches the video offered, buys the cheapest upgrade first; 20 runs a session, four times a day";
        keen.habits.aimTap = true;
        keen.habits.aimDegrees = 15.0f;
        keen.habits.aimSpreadDegrees = 4.0f;
        keen.habits.watchChance = 1.0;
        keen.runsPerSession = 20;
        // Four sessions a day become a gap of 24 / 4 = 6 hours.
        keen.gapHours = 6.0;
        all.push_back(keen);

        PlayerProfile focused;
        focused.name = "focused";
        focused.description = "aims the tap (a spread of 8 degrees), never watches a video, buys the ramp first whenever "
                              "it can; 8 runs a session, twice a day";
        focused.habits.aimTap = true;
        focused.habits.aimSpreadDegrees = 8.0f;
        focused.habits.watchChance = 0.0;
        focused.habits.firstTrack = "ramp";
        focused.runsPerSession = 8;
        focused.gapHours = 12.0;
        all.push_back(focused);
        return all;
    }();
    return profiles;
}

// The match is exact, case included, and an unknown name gives nullopt rather than a default
// profile.
std::optional<PlayerProfile> FindPlayerProfile(std::string_view name) {
    for (const PlayerProfile& profile : PlayerProfiles())
        if (profile.name == name) return profile;
    return std::nullopt;
}

}  // namespace Zephyrcraft
