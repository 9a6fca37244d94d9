/*
 * Computes the sky colour along a direction and the fog over a surface on the CPU, from the fields
 * of one Environment. Outdoor fills such a value from three colours and two distances and leaves
 * the other fields at their defaults. SkyColor blends the gradient first and then lays the sun
 * over it, while ApplyFog takes its blend weight from FogAmount.
 */
#include "engine/render/environment.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float SmoothStep(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

Environment Environment::Outdoor(Color zenith, Color horizon, Color ground, float fogStart, float fogEnd) {
    Environment e;
    e.zenith = zenith;
    e.horizon = horizon;
    e.ground = ground;
    e.fog = true;
    e.fogColor = horizon;
    e.fogStart = fogStart;
    e.fogEnd = fogEnd;
    return e;
}

Color Environment::SkyColor(const Vector3& direction) const {
    const float length = glm::length(direction);
    // A zero vector cannot be normalised, so it gives the plain horizon colour, without gradient
    // or sun.
    if (length <= 0.0f) return horizon;
    const Vector3 d = direction / length;
    // With groundBlend 0.15, a y of -0.075 lies halfway from horizon to ground; the floor of 1e-4
    // prevents a division by zero.
    Color sky = d.y >= 0.0f ? Color::LerpUnclamped(horizon, zenith, std::pow(d.y, skyExponent))
                            : Color::LerpUnclamped(horizon, ground, std::clamp(-d.y / std::max(groundBlend, 1e-4f), 0.0f, 1.0f));
    if (sun && glm::length(sunDirection) > 0.0f) {
        // Rounding can push the dot product of two unit vectors just past 1, where acos would
        // return NaN.
        const float angle = glm::degrees(std::acos(std::clamp(glm::dot(d, glm::normalize(sunDirection)), -1.0f, 1.0f)));
        // A crisp disc with a faint glow fading out round it.
        const float disc = 1.0f - SmoothStep(sunSize * 0.85f, sunSize, angle);
        const float glow = 0.35f * (1.0f - SmoothStep(sunSize, sunSize + sunGlow, angle));
        // The glow only fills what the disc leaves: at the centre disc is 1 and adds no glow, at
        // an angle of sunSize disc is 0 and the weight is 0.35.
        sky = Color::LerpUnclamped(sky, sunColor, std::clamp(disc + glow * (1.0f - disc), 0.0f, 1.0f));
    }
    sky.a = 1.0f;
    return sky;
}

float Environment::FogAmount(float distance) const {
    if (!fog) return 0.0f;
    // An empty or reversed range becomes a hard edge at fogStart instead of a division by zero or
    // a negative one.
    if (fogEnd <= fogStart) return distance >= fogStart ? 1.0f : 0.0f;
    return std::clamp((distance - fogStart) / (fogEnd - fogStart), 0.0f, 1.0f);
}

Color Environment::ApplyFog(Color surface, float distance) const {
    Color out = Color::LerpUnclamped(surface, fogColor, FogAmount(distance));
    out.a = surface.a;
    return out;
}

}  // namespace engine
