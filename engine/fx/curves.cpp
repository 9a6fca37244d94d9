/*
 * Looks up a keyed number or colour at t through one shared template, walking the keys from the
 * front, so they must be stored in ascending order.
 */
#include "engine/fx/curves.hpp"

#include <algorithm>

namespace engine {

namespace {

// Straight between the two keys round t; T is what the keys hold.
template <class T, class Lerp> T Sample(const std::vector<std::pair<float, T>>& keys, float t, T none, Lerp lerp) {
    if (keys.empty()) return none;
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // The first key at or past t closes the segment: keys (0, 1) and (0.5, 3) at t = 0.25 give
        // 2.
        if (t <= keys[i].first) {
            const auto& [t0, v0] = keys[i - 1];
            const auto& [t1, v1] = keys[i];
            const float span = t1 - t0;
            return span > 0.0f ? lerp(v0, v1, (t - t0) / span) : v1;
        }
    }
    return keys.back().second;
}

}  // namespace

float FloatCurve::Evaluate(float t) const {
    return Sample(keys, t, 1.0f, [](float a, float b, float u) { return a + (b - a) * u; });
}

Color ColorGradient::Evaluate(float t) const {
    return Sample(keys, t, Color::White(), [](Color a, Color b, float u) { return Color::LerpUnclamped(a, b, u); });
}

}  // namespace engine
