#pragma once

#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/fx/curves.hpp"

namespace engine {

// A recorded point of a trail.
struct TrailPoint {
    Vector3 position{0.0f};
    float age = 0.0f;
};

// Leaves a ribbon behind its moving object: the effects system records its path each frame and
// the renderer draws it, fading from the start colour and width at the head to the end ones as
// its points age. Set widthOverLength or colorOverLength to shape it along its length instead
// (0 at the head, 1 at the tail): the width is then startWidth times the curve, the colour the
// gradient's.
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
    // Points closer than this to the last one are not recorded.
    float minVertexDistance() const { return minVertexDistance_; }
    void minVertexDistance(float value) { minVertexDistance_ = value; }

    FloatCurve& widthOverLength() { return widthOverLength_; }
    const FloatCurve& widthOverLength() const { return widthOverLength_; }
    ColorGradient& colorOverLength() { return colorOverLength_; }
    const ColorGradient& colorOverLength() const { return colorOverLength_; }

    // Oldest first; the newest is the object's position when last recorded.
    const std::vector<TrailPoint>& points() const { return points_; }
    void Clear() { points_.clear(); }
    // Ages the points over dt, drops those older than time() and records the object's position.
    void Record(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Oldest first. A vector rather than a queue: it keeps its room, so a trail recorded in every
    // frame takes nothing from the heap once it has its length (dropping the few oldest points a
    // frame moves a few dozen).
    std::vector<TrailPoint> points_;
    float minVertexDistance_ = 0.1f;
    float time_ = 5.0f;
    float startWidth_ = 0.3f;
    float endWidth_ = 0.0f;
    Color startColor_ = Color::White();
    Color endColor_{1, 1, 1, 0};
    bool emitting_ = true;
    FloatCurve widthOverLength_;
    ColorGradient colorOverLength_;
};

}  // namespace engine
