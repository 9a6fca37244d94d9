#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/tween/animation_curve.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/loop_type.hpp"
#include "engine/tween/tween_value.hpp"

namespace engine {

class Object;
class TweenManager;

// A tween callback; it may create, kill or restart tweens, this one included.
using TweenCallback = std::function<void()>;

// A handle to a tween (or a sequence) of a world's tween manager: a slot index and its generation.
// Copies are cheap and all refer to the same tween. Once the tween is killed the handle reads as
// inactive, every operation on it does nothing, and it never reaches a later tween in the same slot.
// Settings return the handle so that they chain: Tweens::Move(t, end, 1).SetDelay(0.5f).SetId("Entry").
class Tween {
public:
    // An empty handle, inactive.
    Tween() = default;

    // ---- identity
    // The tween is alive (not yet killed).
    bool IsActive() const;
    // Same tween, or both empty.
    friend bool operator==(const Tween&, const Tween&) = default;

    // ---- settings
    // Seconds to wait before the first start and, by default, before each restart.
    Tween& SetDelay(float seconds);
    // Number of loops (-1 = infinite) and how they repeat.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // A standard ease with its standard parameters.
    Tween& SetEase(Ease ease);
    // A standard ease with an overshoot (back), amplitude (elastic) or flash count (flash).
    Tween& SetEase(Ease ease, float overshootOrAmplitude);
    // The same with a period (elastic) or decay (flash) as well.
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period);
    // A custom curve as the ease, read at the tween's normalised time.
    Tween& SetEase(const AnimationCurve& curve);
    // The id for operations by id; empty removes it.
    Tween& SetId(std::string id);
    // Registers the tween under an object for operations by target (by default a tween is registered
    // under the component it animates). The tween dies when that object dies.
    Tween& SetTarget(const Object& target);
    // Kill the tween when it completes (on by default).
    Tween& SetAutoKill(bool autoKill = true);
    // The end value is an offset from the start value (read when the tween starts).
    Tween& SetRelative(bool relative = true);
    // Run from the end value (or, relative, the current value plus it) to the current value; the
    // target jumps to the from value at once.
    Tween& From(bool relative = false);
    // The duration is a speed in units per second; the duration becomes distance / speed at start.
    Tween& SetSpeedBased(bool speedBased = true);
    // Ignore the world's time scale (advance by the unscaled frame time).
    Tween& SetIndependentUpdate(bool independent = true);
    // Round the values to whole numbers.
    Tween& SetSnapping(bool snapping = true);

    // ---- callbacks (one of each kind; a new one replaces the old)
    // The first time the tween starts, after its delay.
    Tween& OnStart(TweenCallback callback);
    // Each time the tween goes from paused to playing (after the delay, for the first time).
    Tween& OnPlay(TweenCallback callback);
    // Each frame the tween updates.
    Tween& OnUpdate(TweenCallback callback);
    // Each time a loop ends.
    Tween& OnStepComplete(TweenCallback callback);
    // When the last loop ends.
    Tween& OnComplete(TweenCallback callback);
    // When the tween is rewound or played backwards back to its start.
    Tween& OnRewind(TweenCallback callback);
    // When the tween is killed, by any means (also when its target dies).
    Tween& OnKill(TweenCallback callback);

    // ---- control (each answers whether it changed something)
    bool Play();
    bool Pause();
    bool TogglePause();
    bool PlayForward();
    bool PlayBackwards();
    // Back to the start, paused; with the delay, to before the delay.
    bool Rewind(bool includeDelay = true);
    // From the start, playing; with the delay, waiting for it again. A non-negative changeDelayTo
    // sets a new delay first.
    bool Restart(bool includeDelay = true, float changeDelayTo = -1.0f);
    // To a time (seconds since the start, loops included, delay excluded); paused unless andPlay.
    bool Goto(float seconds, bool andPlay = false);
    // To the end at once (not for infinite loops); with callbacks, the complete callback runs.
    bool Complete(bool withCallbacks = true);
    // Ends the tween; with complete, sends it to its end first (with callbacks).
    bool Kill(bool complete = false);

    // ---- queries
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    // The tween has started at least once (its delay has passed and it has moved).
    bool HasStartedOnce() const;
    // The tween is part of a sequence, which controls it.
    bool IsNested() const;
    // Seconds played, with the completed loops or within the current loop; the delay excluded.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop or of all loops (infinity for infinite loops); a speed-based tween answers
    // its speed until it starts.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;
    float ElapsedDelay() const;
    std::string Id() const;
    // The object the tween is registered under, or null.
    Object* Target() const;

    // ---- values (tweens of a lane value: positions, scales, colours, sizes, camera values, generic)
    // A new start value; the end stays.
    bool ChangeStartValue(const TweenValue& start);
    // A new absolute end value; the start stays, or jumps to the current value with snapStartValue.
    bool ChangeEndValue(const TweenValue& end, bool snapStartValue = false);
    // New absolute start and end values.
    bool ChangeValues(const TweenValue& start, const TweenValue& end);

protected:
    friend class TweenManager;
    Tween(std::uint32_t manager, std::uint32_t slot, std::uint32_t generation)
        : manager_(manager), slot_(slot), generation_(generation) {}

    // The manager of this handle, or null when it is empty or its world is gone.
    TweenManager* Manager() const;

    std::uint32_t manager_ = 0;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
