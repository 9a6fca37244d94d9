#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/world.hpp"

namespace testsupport {

// Steps frames, with a short pause for the network between them, until the condition holds;
// false when it did not within the limit.
inline bool StepUntil(engine::World& world, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Steps frames for a span of time.
inline void StepFor(engine::World& world, std::chrono::milliseconds span) {
    StepUntil(world, [] { return false; }, span);
}

}  // namespace testsupport
