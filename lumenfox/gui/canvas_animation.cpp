/*
 * Runs entry and exit requests through one routine that picks the tweens of a mode, restarts them
 * and counts down their completions. Each direction has its own counter, stored action and
 * listeners, so an entry and an exit request do not disturb each other's bookkeeping. Rewinding
 * and pausing bypass all of that and call their action before they return.
 */
#include "lumenfox/gui/canvas_animation.hpp"

#include <utility>

#include "engine/core/object.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"

namespace Lumenfox::GUI {

using Tweening::CTweenAnimation;

std::vector<CTweenAnimation*> CanvasAnimation::collect() const { return GetComponentsInChildren<CTweenAnimation>(); }

void CanvasAnimation::play(int mode, const char* id, int& count, Action& stored,
                           std::vector<engine::Subscription>& listening, Action a_OnComplete,
                           void (CanvasAnimation::*onCompleted)()) {
    std::vector<CTweenAnimation*> components;
    for (CTweenAnimation* c : collect()) {
        if (static_cast<int>(c->AnimationMode) == mode) components.push_back(c);
    }
    // Set before any tween restarts, since each completion takes one off and the action waits for
    // exactly 0.
    count = static_cast<int>(components.size());
    // The previous request's listeners go, so that each completion counts once for this request.
    listening.clear();
    // With nothing to wait for, the older action stays stored but cannot run, as its listeners
    // were dropped above.
    if (components.empty()) {
        if (a_OnComplete) a_OnComplete();
        return;
    }
    stored = std::move(a_OnComplete);
    // Listeners may fire after this component is gone (the tween components live on their own).
    engine::Ref<CanvasAnimation> self(this);
    for (CTweenAnimation* c : components) {
        c->DORestartById(id);
        if (c->onComplete) {
            listening.push_back(c->onComplete->Subscribe([self, onCompleted] {
                if (CanvasAnimation* animation = self.Get()) (animation->*onCompleted)();
            }));
        }
    }
}

void CanvasAnimation::OnEntry(Action a_OnComplete) {
    play(static_cast<int>(CTweenAnimation::EAnimationMode::OnEntry), "OnEntry", entryAnimationCallbackCount,
         onEntryAnimationComplete, entryListeners_, std::move(a_OnComplete), &CanvasAnimation::OnEntryCompleteAnimation);
}

void CanvasAnimation::OnExit(Action a_OnComplete) {
    play(static_cast<int>(CTweenAnimation::EAnimationMode::OnExit), "OnExit", exitAnimationCallbackCount,
         onExitAnimationComplete, exitListeners_, std::move(a_OnComplete), &CanvasAnimation::OnExitCompleteAnimation);
}

void CanvasAnimation::OnRewind(Action a_OnComplete) {
    for (CTweenAnimation* c : collect()) {
        // The awaited counts are left as they are, so a rewind neither completes nor cancels a
        // running request.
        if (c->IsActive) c->DORewind();
    }
    if (a_OnComplete) a_OnComplete();
}

void CanvasAnimation::OnStop(Action a_OnComplete) {
    for (CTweenAnimation* c : collect()) {
        if (c->IsActive) c->DOPause();
    }
    if (a_OnComplete) a_OnComplete();
}

void CanvasAnimation::OnEntryCompleteAnimation() {
    // Three tweens count 3, 2, 1, 0 and the third one runs the action. A tween that completes
    // again takes the count below 0, so the action does not repeat.
    --entryAnimationCallbackCount;
    if (entryAnimationCallbackCount == 0 && onEntryAnimationComplete) {
        // Copied first: the action may start a new entry request that replaces the stored one.
        Action action = onEntryAnimationComplete;
        action();
    }
}

void CanvasAnimation::OnExitCompleteAnimation() {
    --exitAnimationCallbackCount;
    if (exitAnimationCallbackCount == 0 && onExitAnimationComplete) {
        // Copied for the same reason as on entry: the action may ask for another exit and replace
        // the stored one while it runs.
        Action action = onExitAnimationComplete;
        action();
    }
}

}  // namespace Lumenfox::GUI
