#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/tween/tween.hpp"

namespace Lumenfox::Tweening {

// Base of the scene components that describe a tween in data: the speed-based flag, the seven
// optional events with the flags that switch them on, the tween handle and the ten control
// operations that a derived component gives their meaning.
class AnimationComponentBase : public engine::Component {
public:

    // `Duration` is a speed in units per second instead of a time.
    bool isSpeedBased = false;

    // Whether the matching event is used.
    bool hasOnStart = false;
    bool hasOnPlay = false;
    bool hasOnUpdate = false;
    bool hasOnStepComplete = false;
    bool hasOnComplete = false;
    bool hasOnTweenCreated = false;
    bool hasOnRewind = false;

    // Listeners set in the scene data or added at run time; none once switched off.
    std::unique_ptr<engine::Event<>> onStart = std::make_unique<engine::Event<>>();
    std::unique_ptr<engine::Event<>> onPlay = std::make_unique<engine::Event<>>();
    std::unique_ptr<engine::Event<>> onUpdate = std::make_unique<engine::Event<>>();
    std::unique_ptr<engine::Event<>> onStepComplete = std::make_unique<engine::Event<>>();
    std::unique_ptr<engine::Event<>> onComplete = std::make_unique<engine::Event<>>();
    std::unique_ptr<engine::Event<>> onTweenCreated = std::make_unique<engine::Event<>>();
    std::unique_ptr<engine::Event<>> onRewind = std::make_unique<engine::Event<>>();

    // The tween this component created; empty before creation and once the tween is killed.
    engine::Tween tween;

    // Plays the component's tweens.
    virtual void DOPlay() = 0;
    // Plays them backwards.
    virtual void DOPlayBackwards() = 0;
    // Plays them forwards.
    virtual void DOPlayForward() = 0;
    // Pauses them.
    virtual void DOPause() = 0;
    // Toggles their pause.
    virtual void DOTogglePause() = 0;
    // Rewinds them.
    virtual void DORewind() = 0;
    // Restarts them from where they were built.
    virtual void DORestart() = 0;
    // Restarts them, re-based on the current value when fromHere.
    virtual void DORestart(bool fromHere) = 0;
    // Completes them.
    virtual void DOComplete() = 0;
    // Kills them.
    virtual void DOKill() = 0;
};

}  // namespace Lumenfox::Tweening
