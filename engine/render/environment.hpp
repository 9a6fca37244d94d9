#pragma once

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/core/world_extension.hpp"

namespace engine {

class World;

// The sky behind the scene and the haze between: a vertical gradient from the ground colour
// below the horizon through the horizon colour to the zenith colour above, an optional sun disc,
// and linear distance fog that fades surfaces into the fog colour (the horizon's, for a seamless
// edge). The renderer's shaders compute the same as these functions.
struct Environment {
    Color zenith{0.35f, 0.62f, 0.95f, 1.0f};
    Color horizon{0.80f, 0.90f, 0.98f, 1.0f};
    Color ground{0.60f, 0.70f, 0.62f, 1.0f};
    // Above the horizon the gradient is pow(height, skyExponent): below 1 the zenith colour
    // spreads further down.
    float skyExponent = 0.6f;
    // Below the horizon the ground colour is reached at this depth of the view direction's y.
    float groundBlend = 0.15f;

    bool sun = false;
    // Towards the sun (need not be unit length).
    Vector3 sunDirection{0.3f, 0.5f, 0.8f};
    Color sunColor{1.0f, 0.97f, 0.85f, 1.0f};
    // The disc's angular radius in degrees, and a soft glow round it this many degrees wider.
    float sunSize = 2.5f;
    float sunGlow = 8.0f;

    bool fog = false;
    Color fogColor{0.80f, 0.90f, 0.98f, 1.0f};
    // Distances from the camera where fog starts and where it hides a surface completely.
    float fogStart = 30.0f;
    float fogEnd = 200.0f;

    // A clear day in these three colours, with fog of the horizon's colour over that distance.
    static Environment Outdoor(Color zenith, Color horizon, Color ground, float fogStart, float fogEnd);

    // The sky seen along a view direction (need not be unit length).
    Color SkyColor(const Vector3& direction) const;
    // How much fog covers a surface at that distance: 0 none (or no fog) to 1 all.
    float FogAmount(float distance) const;
    // The surface colour as seen through the fog at that distance (its opacity kept).
    Color ApplyFog(Color surface, float distance) const;
};

// The scene's environment, used by every camera that draws the sky and has none of its own.
class RenderSettings : public WorldExtension {
public:
    explicit RenderSettings(World&) {}
    Environment& environment() { return environment_; }
    const Environment& environment() const { return environment_; }
    void environment(const Environment& value) { environment_ = value; }

private:
    Environment environment_;
};

}  // namespace engine
