#pragma once

#include <utility>
#include <vector>

#include "engine/core/color.hpp"

namespace engine {

// A number over 0..1 (a particle's life, a trail's length), straight between its keys and held
// flat beyond the first and last; 1 everywhere without keys.
struct FloatCurve {
    std::vector<std::pair<float, float>> keys;

    FloatCurve() = default;
    FloatCurve(std::initializer_list<std::pair<float, float>> k) : keys(k) {}
    bool empty() const { return keys.empty(); }
    float Evaluate(float t) const;
};

// A colour over 0..1, like FloatCurve; white everywhere without keys.
struct ColorGradient {
    std::vector<std::pair<float, Color>> keys;

    ColorGradient() = default;
    ColorGradient(std::initializer_list<std::pair<float, Color>> k) : keys(k) {}
    bool empty() const { return keys.empty(); }
    Color Evaluate(float t) const;
};

// A value picked at random between min and max for each particle; one number sets both.
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    constexpr FloatRange() = default;
    constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant is a range of one
    constexpr FloatRange(float low, float high) : min(low), max(high) {}
    // The value at u in 0..1 along the range.
    constexpr float At(float u) const { return min + (max - min) * u; }
};

}  // namespace engine
