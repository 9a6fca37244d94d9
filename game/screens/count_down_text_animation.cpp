/*
 * Plays a short prompt by chaining tweens from OnEnable. The shrink's completion starts the
 * delayed fade-out, whose completion deactivates the object, so enabling it again replays
 * everything. Awake must have stored the text first.
 */
#include "game/screens/count_down_text_animation.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_tweens.hpp"

namespace Zephyrcraft {

void CountDownTextAnimation::Awake() {
    text = GetComponent<engine::Text>();
    // The prompt fades in from nothing, also the first time.
    if (engine::Text* t = text.Get()) {
        engine::Color c = t->color();
        c.a = 0.0f;
        t->color(c);
    }
}

void CountDownTextAnimation::OnEnable() {
    engine::Text* t = text.Get();
    // A replay starts afresh: an earlier run's fade-out must not hide this one.
    engine::Tweens::Kill(transform());
    if (t) {
        engine::Tweens::Kill(*t);
        t->text("Tap");
    }
    transform().localScale(engine::Vector3(kStartScale));
    if (t) engine::Tweens::Fade(*t, 1.0f, kFadeSeconds);
    // The callbacks hold a Ref rather than a bare pointer, since the component may be gone when a
    // tween completes.
    const engine::Ref<CountDownTextAnimation> self(this);
    engine::Tweens::Scale(transform(), kEndScale, kShrinkSeconds).SetEase(engine::Ease::Linear).OnComplete([self] {
        CountDownTextAnimation* prompt = self.Get();
        engine::Text* shown = prompt ? prompt->text.Get() : nullptr;
        // Without a text the chain ends here and the object stays active.
        if (!shown) return;
        engine::Tweens::Fade(*shown, 0.0f, kFadeSeconds).SetDelay(kHoldSeconds).OnComplete([self] {
            if (CountDownTextAnimation* done = self.Get()) done->gameObject().SetActive(false);
        });
    });
}

}  // namespace Zephyrcraft
