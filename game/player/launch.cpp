/*
 * Looks up a tap's launch figures in a constant table indexed by its LaunchType, and solves the
 * projectile equation for the launch velocity.
 */
#include "game/player/launch.hpp"

#include <cmath>
#include <cstdint>

namespace Zephyrcraft {

namespace {

// Degrees to radians, to the precision the launch is tuned with.
constexpr float kDegreesToRadians = 0.017453292f;

// Per LaunchType (Totally_Epic, Epic, Awesome, Ok).
constexpr LaunchKind kLaunchKinds[] = {
    {"Totally Epic!!!", 6, 30.0f, 1.0f},
    {"Epic", 5, 20.0f, 0.95f},
    {"Awesome", 4, 10.0f, 0.9f},
    {"Ok", -1, 1.0f, 0.85f},
};

}  // namespace

const LaunchKind* KindOf(LaunchType type) {
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < 4 ? &kLaunchKinds[i] : nullptr;
}

const LaunchKind& BestLaunchKind() { return kLaunchKinds[0]; }

bool LaunchReaches(float distance, float angleDeg) { return distance * std::tan(angleDeg * kDegreesToRadians) > 1.0f; }

engine::Vector3 LaunchVelocity(float distance, float angleDeg, float gravityY) {
    const float t = std::tan(angleDeg * kDegreesToRadians);
    // Gravity is negative, and so is 1 - distance * t once LaunchReaches holds, so the quotient is
    // positive. Distance 10 at 45 degrees under -10 gives -1000 / -18, about 55.6, and v about
    // 7.45.
    const float v = std::sqrt(distance * distance * gravityY / (2.0f * (1.0f - distance * t)));
    const float vy = v * t;
    // An upward speed of 120 with 50 forward becomes 100 up and 70 forward.
    return vy <= kMaxLaunchUp ? engine::Vector3(0.0f, vy, v) : engine::Vector3(0.0f, kMaxLaunchUp, v + (vy - kMaxLaunchUp));
}

}  // namespace Zephyrcraft
