#pragma once

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"

namespace engine {

// Leaves a ribbon behind its moving object; the effects module records and draws it.
class TrailRenderer : public Component {
public:
    // Seconds a point of the trail lives; 0 draws no trail.
    float time() const { return time_; }
    void time(float seconds) { time_ = seconds < 0.0f ? 0.0f : seconds; }
    float startWidth() const { return startWidth_; }
    void startWidth(float value) { startWidth_ = value; }
    float endWidth() const { return endWidth_; }
    void endWidth(float value) { endWidth_ = value; }
    Color startColor() const { return startColor_; }
    void startColor(Color value) { startColor_ = value; }
    Color endColor() const { return endColor_; }
    void endColor(Color value) { endColor_ = value; }
    bool emitting() const { return emitting_; }
    void emitting(bool value) { emitting_ = value; }

private:
    float time_ = 5.0f;
    float startWidth_ = 0.3f;
    float endWidth_ = 0.0f;
    Color startColor_ = Color::White();
    Color endColor_{1, 1, 1, 0};
    bool emitting_ = true;
};

}  // namespace engine
