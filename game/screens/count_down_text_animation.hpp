#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Text;
}

namespace Zephyrcraft {

// The HUD's "Tap" prompt, each time its object is enabled: it shrinks in from 12 times its size to
// twice its size (0.3 s, linear) while fading in (0.2 s), holds 0.2 s, fades out (0.2 s) and then
// deactivates its own object, about 0.7 s in all.
class CountDownTextAnimation : public engine::Component {
public:
    static constexpr float kStartScale = 12.0f;
    static constexpr float kEndScale = 2.0f;
    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kHoldSeconds = 0.2f;

    // The text of the own object, taken at creation.
    engine::Ref<engine::Text> text;

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace Zephyrcraft
