#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "game/play/balance/balance_profile.hpp"
#include "game/play/balance/balance_run.hpp"

namespace Zephyrcraft {

// One simulated player of the balance studio.
struct BalancePlayerOptions {
    PlayerProfile profile;
    int player = 1;
    std::uint64_t seed = 1;
    // Play time to play, in hours of the game's own time.
    double hours = 6.0;
    // The player's save (a file: it outlives each session, as a phone's does).
    std::filesystem::path save;
    // The simulated wall clock's first instant, which the game reads for its offline earnings.
    std::chrono::system_clock::time_point startOfPlay = std::chrono::sys_days{std::chrono::year{2030} / 1 / 7} +
                                                        std::chrono::hours{9};
};

// The seed of a player's chance: a function of the studio's seed, the profile and the player's
// index only, so that every tuning compared plays the same players.
std::uint64_t PlayerSeed(std::uint64_t seed, std::string_view profile, int player);

// Plays the real game, headless, as that player: sessions of the profile's runs on a fresh save,
// the simulated clock moved on by the profile's gap between them (offline earnings, the popups of
// a new start), until the play time reaches the hours asked for. Each run is handed over as it
// ends. The process's tuning and assets are the game's (ZEPHYRCRAFT_ASSETS chooses others); the
// platform clock (engine::Platform::SetClock) is the simulated one while it plays, running with
// the game time between the gaps. False, with why, when the game stopped
// answering.
bool PlayBalancePlayer(const BalancePlayerOptions& options, const std::function<void(const BalanceRun&)>& onRun,
                       std::string& why);

}  // namespace Zephyrcraft
