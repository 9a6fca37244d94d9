#pragma once

namespace engine {

// One key of an animation curve: a value at a time, with the slopes by which the curve arrives at
// the key (inTangent) and leaves it (outTangent). An infinite tangent holds the value as a step.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
    friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

}  // namespace engine
