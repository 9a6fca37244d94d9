/*
 * Plays a list of interface tweens. On enable, an entry whose element still exists jumps to its
 * start state and is tweened back to the place or scale it had, with the entry's ease, time and
 * delay. Disabling completes those tweens, so the next enable reads resting values as its goals
 * instead of half-way ones.
 */
#include "lumenfox/tweening/custom_animator.hpp"

#include "engine/tween/tweens.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_tweens.hpp"

engine::Vector2 CustomAnimator::StartOffset(AnimationLocation location) {
    switch (location) {
        case AnimationLocation::Left: return {-1000.0f, 0.0f};
        case AnimationLocation::Right: return {1000.0f, 0.0f};
        case AnimationLocation::Top: return {0.0f, 1000.0f};
        case AnimationLocation::Bottom: return {0.0f, -1000.0f};
        case AnimationLocation::TopLeft: return {-1000.0f, 1000.0f};
        case AnimationLocation::TopRight: return {1000.0f, 1000.0f};
        case AnimationLocation::BottomLeft: return {-1000.0f, -1000.0f};
        case AnimationLocation::BottomRight: return {1000.0f, -1000.0f};
    }
    // Reached when location holds a number outside the enum; the element then starts where it
    // rests.
    return {0.0f, 0.0f};
}

void CustomAnimator::OnEnable() {
    for (const TweenComponent& entry : allComponent) {
        engine::RectTransform* rect = entry.rectTransform.Get();
        if (!rect) continue;  // an element destroyed since the scene was made
        const bool position = entry.animationType == AnimationType::Position ||
                              entry.animationType == AnimationType::PositionAndScale;
        const bool scale =
            entry.animationType == AnimationType::Scale || entry.animationType == AnimationType::PositionAndScale;
        if (position) {
            // The resting place must be read before the next line moves the element, since it is
            // the tween's goal. The jump happens at once, so the element waits at its offset
            // during the delay.
            const engine::Vector2 place = rect->anchoredPosition();
            rect->anchoredPosition(place + StartOffset(entry.showingLocaion));
            engine::Tweens::AnchorPos(*rect, place, entry.animationTime, false)
                .SetEase(entry.easeType)
                .SetDelay(entry.delayTime);
        }
        if (scale) {
            // Read before the start scale overwrites it; x and y become the goal.
            const engine::Vector3 size = rect->localScale();
            rect->localScale(engine::Vector3(entry.fromScale.x, entry.fromScale.y, 0.0f));
            engine::Tweens::Scale(*rect, engine::Vector3(size.x, size.y, 0.0f), entry.animationTime)
                .SetEase(entry.easeType)
                .SetDelay(entry.delayTime);
        }
    }
}

void CustomAnimator::OnDisable() {
    for (const TweenComponent& entry : allComponent) {
        if (engine::RectTransform* rect = entry.rectTransform.Get()) engine::Tweens::Complete(*rect, false);
    }
}
