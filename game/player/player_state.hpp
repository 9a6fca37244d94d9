#pragma once

#include <cstdint>

namespace Zephyrcraft {

// Where the character is in a run.
enum class PlayerState : std::int32_t {
    Launch = 0,         // the launch velocity has just been applied
    CanUseJetpack = 1,  // in the air, jetpack ready and not firing
    UsingJetPack = 2,   // jetpack firing
    FuelEnd = 3,        // fuel spent for this run
    Grounded = 4,       // landed: slide-out and scoring
    Reset = 5,          // on the ramp, before launch
};

// The quality of the launch tap.
enum class LaunchType : std::int32_t { Totally_Epic = 0, Epic = 1, Awesome = 2, Ok = 3, None = 4 };

}  // namespace Zephyrcraft
