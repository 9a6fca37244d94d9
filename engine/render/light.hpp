#pragma once

#include <optional>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"

namespace engine {

// The kinds of light the renderer draws.
enum class LightType { Directional, Point };

// A light: colour and intensity; the directional light also gives the scene its ambient term.
class Light : public Component {
public:
    // The ambient term of a new light, and of a scene without one.
    static constexpr Color kDefaultAmbient{0.35f, 0.35f, 0.40f, 1.0f};

    LightType type() const { return type_; }
    void type(LightType value) { type_ = value; }
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    float intensity() const { return intensity_; }
    void intensity(float value) { intensity_ = value; }
    // Light that reaches every surface regardless of its direction: from the sky onto surfaces
    // facing up, blending to the ground's onto those facing down (hemisphere ambient).
    Color ambient() const { return ambient_; }
    void ambient(Color value) { ambient_ = value; }
    // The ground's ambient; the sky's until set.
    Color groundAmbient() const { return groundAmbient_.value_or(ambient_); }
    void groundAmbient(Color value) { groundAmbient_ = value; }
    float range() const { return range_; }
    void range(float value) { range_ = value; }

private:
    LightType type_ = LightType::Directional;
    Color color_ = Color::White();
    float intensity_ = 1.0f;
    Color ambient_ = kDefaultAmbient;
    std::optional<Color> groundAmbient_;
    float range_ = 10.0f;
};

}  // namespace engine
