#pragma once

#include "engine/core/math.hpp"
#include "game/player/player_state.hpp"

namespace Zephyrcraft {

// What a tap's LaunchType does to the launch: what the HUD shows, the voice-over line, how far the
// target is pushed forward and the jetpack's forward speed added per physics step. The launch
// velocity takes the gravity it is handed: the controller hands in the world's, and so does the
// scene's LongestRun, which sizes the ground from the same launch.
struct LaunchKind {
    const char* hudText;
    int voice;  // -1: none
    float push;
    float boost;
};

// The kind of a LaunchType; null for None and for values outside the enumeration.
const LaunchKind* KindOf(LaunchType type);
// The kind that reaches farthest (the longest push and the strongest boost).
const LaunchKind& BestLaunchKind();

// The upward part of a launch never exceeds this; the excess goes forward.
inline constexpr float kMaxLaunchUp = 100.0f;

// Whether a launch at angleDeg can carry over the flat distance at all: distance * tan(angle) > 1.
bool LaunchReaches(float distance, float angleDeg);
// The velocity (in the y-z plane) that carries a projectile launched at angleDeg over the flat
// distance to land one unit below, under gravityY (negative); the upward part is held at
// kMaxLaunchUp with the excess moved forward. Needs LaunchReaches.
engine::Vector3 LaunchVelocity(float distance, float angleDeg, float gravityY);

}  // namespace Zephyrcraft
