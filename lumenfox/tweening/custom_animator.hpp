#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/tween/ease.hpp"

namespace engine {
class RectTransform;
}  // namespace engine

struct TweenComponent;

// Slides and scales interface elements into place whenever it is enabled; disabling it sends
// every element straight to its end state.
class CustomAnimator : public engine::Component {
public:
    // What an entry animates.
    enum class AnimationType { Position = 0, Scale = 1, PositionAndScale = 2 };
    // The side an element slides in from.
    enum class AnimationLocation {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
        TopLeft = 4,
        TopRight = 5,
        BottomLeft = 6,
        BottomRight = 7,
    };

    // The start offset of a side in the parent's anchored-position units; (0, 0) for any other value.
    static engine::Vector2 StartOffset(AnimationLocation location);

    // One entry per animated element, played in order.
    std::vector<TweenComponent> allComponent;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The settings of one element of a CustomAnimator (scene data; zero and none by default).
struct TweenComponent {
    CustomAnimator::AnimationType animationType{};
    // The side the element slides in from.
    CustomAnimator::AnimationLocation showingLocaion{};
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ease easeType{};
    // Seconds, for both tweens.
    float animationTime = 0.0f;
    // Seconds, for both tweens.
    float delayTime = 0.0f;
    // The scale the element starts from (x, y).
    engine::Vector2 fromScale{0.0f};
};
