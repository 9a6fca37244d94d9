// One tween's settings and state, what its handle forwards: delay, loops, ease, id, target,
// relative, From, speed, independent update, snapping and callbacks; the queries (playing,
// complete, elapsed, duration, loops...); and ChangeValues.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/debug.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_manager_internal.hpp"

namespace engine {

using namespace tween_detail;

bool TweenManager::IsActive(const Tween& tween) const {
    const std::uint32_t slot = Resolve(tween);
    // A tween whose target is gone is dead already; the next update only tidies it away.
    return slot != kNone && Alive(slots_[slot].dense);
}

void TweenManager::SetDelay(const Tween& tween, float seconds) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || NestedRefusal(slot, "SetDelay")) return;
    const std::size_t i = slots_[slot].dense;
    Timing& tm = timing_[i];
    // Negative and NaN delays become 0.
    tm.delay = seconds > 0.0f ? seconds : 0.0f;
    // A tween that has started keeps going; the new delay applies from its next restart.
    if (slots_[slot].startedOnce) return;
    // The time already waited counts: after 0.3 seconds, a new delay of 0.5 leaves 0.2 to wait,
    // and one of 0.2 ends the wait.
    SetFlag(hot_[i].flags, kDelaying, tm.delayElapsed < tm.delay);
}

void TweenManager::SetLoops(const Tween& tween, int loops, LoopType type) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || NestedRefusal(slot, "SetLoops")) return;
    const std::size_t i = slots_[slot].dense;
    // Any negative count is stored as -1, which means infinite, and 0 becomes 1, so a tween runs
    // at least once.
    timing_[i].loops = loops < 0 ? -1 : std::max(1, loops);
    timing_[i].loopType = type;
    SyncLoop(i);
}

void TweenManager::SetEase(const Tween& tween, Ease ease, float overshootOrAmplitude, float period) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return;
    const std::size_t i = slots_[slot].dense;
    hot_[i].ease = ease;
    hot_[i].easeA = overshootOrAmplitude;
    hot_[i].easeB = period;
    // Choosing the custom ease without giving a curve gets a default one, so the curve pointer
    // isn't null; a curve set earlier is kept.
    if (ease == Ease::CustomCurve && !slots_[slot].curve) slots_[slot].curve = std::make_shared<const AnimationCurve>();
    RefreshSpecial(i);
}

void TweenManager::SetEase(const Tween& tween, const AnimationCurve& curve) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return;
    // The tween holds its own copy, so the caller's curve may change or go away afterwards.
    slots_[slot].curve = std::make_shared<const AnimationCurve>(curve);
    const std::size_t i = slots_[slot].dense;
    hot_[i].ease = Ease::CustomCurve;
    RefreshSpecial(i);
}

void TweenManager::SetId(const Tween& tween, std::string id) {
    std::uint32_t slot = Resolve(tween);
    if (slot != kNone) IndexId(slot, std::move(id));
}

void TweenManager::SetTarget(const Tween& tween, const Object& target) {
    std::uint32_t slot = Resolve(tween);
    if (slot != kNone) Register(slot, &target);
}

void TweenManager::SetAutoKill(const Tween& tween, bool autoKill) {
    std::uint32_t slot = Resolve(tween);
    // Read when a tween completes in the frame update. A nested tween brought to its end by its
    // sequence is not killed through this flag.
    if (slot != kNone) slots_[slot].autoKill = autoKill;
}

void TweenManager::SetRelative(const Tween& tween, bool relative) {
    std::uint32_t slot = Resolve(tween);
    // Relative values are read at the start; later it is too late.
    if (slot != kNone && !slots_[slot].valuesKnown) slots_[slot].relative = relative;
}

// Makes the given value the start and the target's present value the end, and shows the start at
// once, even if a delay is still to run. For a target at 10, From with 2 gives start 2 and change
// 8; the relative form gives start 12 and change -2.
void TweenManager::From(const Tween& tween, bool relative) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return;
    std::size_t i = slots_[slot].dense;
    const Kind kind = timing_[i].kind;
    const RotateMode mode = slots_[slot].rotateMode;
    const bool supported = kind == Kind::Value || kind == Kind::Text ||
                           (kind == Kind::Rotation && (mode == RotateMode::Shortest || mode == RotateMode::Full));
    if (!supported) {
        Debug::LogWarning("This kind of tween can't run from its end value; From was ignored");
        return;
    }
    // Once the values are known the end input has been used, so swapping the ends would work on
    // the wrong numbers.
    if (slots_[slot].valuesKnown) {
        Debug::LogWarning("From must be set before the tween starts; it was ignored");
        return;
    }
    Object* target = hot_[i].token->object;
    if (!target) return;
    float current[4] = {0, 0, 0, 0};
    if (kind != Kind::Text) Read(hot_[i].property, *target, current);
    // Reading the target can run outside code, so the index is looked up again and references are
    // taken only after it.
    i = slots_[slot].dense;
    Hot& h = hot_[i];
    Slot& s = slots_[slot];
    const float* in = s.endInput;
    if (kind == Kind::Value) {
        const int lanes = h.property == TweenProperty::Accessor ? 4 : Lanes(h.property);
        for (int k = 0; k < 4; ++k) {
            // Lanes the property doesn't use start at the current value, which gives them a change
            // of zero.
            const float from = k >= lanes ? current[k] : (relative ? current[k] + in[k] : in[k]);
            h.start[k] = from;
            h.change[k] = current[k] - from;
        }
    } else if (kind == Kind::Rotation) {
        const Quaternion now = Q(current);
        if (mode == RotateMode::Shortest) {
            PutQ(h.start, relative ? EulerToQuaternion(QuaternionToEuler(now) + V3(in)) : EulerToQuaternion(V3(in)));
            // In the shortest mode the change lanes hold the end rotation itself, not a
            // difference.
            PutQ(h.change, now);
        } else {
            // The full mode works on Euler angles, so a turn of more than 180 degrees keeps its
            // whole length.
            const Vector3 to = QuaternionToEuler(now);
            const Vector3 from = relative ? to + V3(in) : V3(in);
            PutV3(h.start, from);
            PutV3(h.change, to - from);
        }
    } else {
        TextData& d = *s.text;
        // The text given at creation becomes the old text and the target's present text becomes
        // the one typed out. Prepare has to come after both are set, as it cuts them into pieces.
        d.from = d.input;
        d.to = d.hook->read(*target);
        d.Prepare();
    }
    std::copy(h.start, h.start + 4, s.baseStart);
    // The values are now final and absolute. With the unstarted flag cleared, the start no longer
    // reads them from the target and so can't overwrite them.
    s.valuesKnown = true;
    s.relative = false;
    h.flags &= ~kUnstarted;
    ApplySpeed(i);
    SyncLoop(i);
    Render(i);
}

// While a tween is speed-based, the number given as its duration is kept as units per second, and
// the duration is worked out from it.
void TweenManager::SetSpeedBased(const Tween& tween, bool speedBased) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || NestedRefusal(slot, "SetSpeedBased")) return;
    Slot& s = slots_[slot];
    const std::size_t i = s.dense;
    const Kind kind = timing_[i].kind;
    if (kind != Kind::Value && kind != Kind::Rotation && kind != Kind::Text) {
        Debug::LogWarning("Only value, rotation and text tweens can be speed-based; SetSpeedBased was ignored");
        return;
    }
    // Without this check, a second call would store the worked-out duration as the speed and lose
    // the number first given.
    if (speedBased == s.speedBased) return;
    s.speedBased = speedBased;
    if (speedBased) {
        s.speed = hot_[i].duration;
        ApplySpeed(i);
    } else {
        // Gives back the number that was the duration before speed mode was turned on.
        hot_[i].duration = s.speed;
    }
}

void TweenManager::SetIndependentUpdate(const Tween& tween, bool independent) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return;
    // The frame update then moves the tween by the unscaled frame time, so time scaling doesn't
    // slow it.
    SetFlag(hot_[slots_[slot].dense].flags, kIndependent, independent);
}

void TweenManager::SetSnapping(const Tween& tween, bool snapping) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return;
    // With this flag each lane is rounded to a whole number when written, so 2.6 is shown as 3;
    // the stored values are not rounded.
    SetFlag(hot_[slots_[slot].dense].flags, kSnap, snapping);
}

// An empty callback removes the one that was set.
void TweenManager::SetCallback(const Tween& tween, CallbackKind kind, TweenCallback callback) {
    std::uint32_t slot = Resolve(tween);
    // Count is the number of kinds, not a kind, and would index past the end of the list.
    if (slot == kNone || kind == CallbackKind::Count) return;
    Slot& s = slots_[slot];
    // Copy on write: a callback being run must outlive its own replacement.
    auto fresh = s.callbacks ? std::make_shared<Callbacks>(*s.callbacks) : std::make_shared<Callbacks>();
    // Must be noted before the move below, which leaves the callback unspecified.
    const bool set = static_cast<bool>(callback);
    fresh->calls[static_cast<int>(kind)] = std::move(callback);
    s.callbacks = std::move(fresh);
    // The flag lets the update skip the callback lookup for tweens that have no Update callback.
    if (kind == CallbackKind::Update) SetFlag(hot_[s.dense].flags, kUpdateCallback, set);
}

// Tests the same flags that make the frame update pass a tween over, so a tween still waiting out
// its delay counts as playing.
bool TweenManager::IsPlaying(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && !(hot_[slots_[slot].dense].flags & kSkip);
}

bool TweenManager::IsComplete(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && (hot_[slots_[slot].dense].flags & kComplete);
}

bool TweenManager::IsBackwards(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && (hot_[slots_[slot].dense].flags & kBackwards);
}

bool TweenManager::HasStartedOnce(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && slots_[slot].startedOnce;
}

bool TweenManager::IsNested(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && slots_[slot].parent != kNone;
}

float TweenManager::Elapsed(const Tween& tween, bool includeLoops) const {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return 0.0f;
    const std::size_t i = slots_[slot].dense;
    const float loops = includeLoops ? static_cast<float>(timing_[i].loop) : 0.0f;
    return position_[i] + loops * hot_[i].duration;
}

// Infinite loops give an infinite duration, so callers must be ready for that before doing sums
// with it. The delay is left out here too.
float TweenManager::Duration(const Tween& tween, bool includeLoops) const {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return 0.0f;
    const std::size_t i = slots_[slot].dense;
    const float duration = hot_[i].duration;
    if (!includeLoops) return duration;
    if (timing_[i].loops < 0) return std::numeric_limits<float>::infinity();
    return duration * static_cast<float>(timing_[i].loops);
}

int TweenManager::CompletedLoops(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return 0;
    const std::size_t i = slots_[slot].dense;
    // On completion the loop index stays on the last loop, so for 3 loops it would say 2; the loop
    // count is returned instead.
    return (hot_[i].flags & kComplete) ? timing_[i].loops : timing_[i].loop;
}

int TweenManager::Loops(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot == kNone ? 0 : timing_[slots_[slot].dense].loops;
}

float TweenManager::Delay(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot == kNone ? 0.0f : timing_[slots_[slot].dense].delay;
}

float TweenManager::ElapsedDelay(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot == kNone ? 0.0f : timing_[slots_[slot].dense].delayElapsed;
}

std::string TweenManager::Id(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    return slot == kNone ? std::string() : slots_[slot].id;
}

Object* TweenManager::Target(const Tween& tween) const {
    std::uint32_t slot = Resolve(tween);
    // The answer is the owner registered for the tween, which SetTarget can change, and not the
    // object whose property is written. The result is null when there is no owner.
    if (slot == kNone || slots_[slot].ownerId == 0) return nullptr;
    return slots_[slot].ownerKeep->object;
}

// Replaces one or both ends of a value tween and keeps its place in time. For a tween from 0 to 10
// now at 5, a new end of 20 alone gives 0 to 20; with snapStartValue it gives 5 to 20. Nothing is
// written to the target here, so the new values show when the tween is next rendered.
bool TweenManager::ChangeValues(const Tween& tween, const TweenValue* start, const TweenValue* end,
                                bool snapStartValue) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return false;
    std::size_t i = slots_[slot].dense;
    if (timing_[i].kind != Kind::Value) {
        Debug::LogWarning("Only value tweens can change their start and end values");
        return false;
    }
    const TweenProperty property = hot_[i].property;
    // For an accessor the lane count isn't known here, so 0 turns the size check off.
    const int lanes = property == TweenProperty::Accessor ? 0 : Lanes(property);
    if ((start && lanes && start->count != lanes) || (end && lanes && end->count != lanes)) {
        Debug::LogWarning("The new value is not of the kind the tween animates; the values were not changed");
        return false;
    }
    float current[4] = {0, 0, 0, 0};
    // The target is read only when no start was given and either the caller asks to begin from the
    // present value or the tween has no start yet.
    const bool needCurrent = !start && (snapStartValue || !slots_[slot].valuesKnown);
    if (needCurrent) {
        Object* target = hot_[i].token->object;
        if (!target) return false;
        Read(property, *target, current);
        i = slots_[slot].dense;
    }
    Hot& h = hot_[i];
    Slot& s = slots_[slot];
    float from[4];
    // Both ends are worked out in full before anything is stored, because the old end is found
    // from the old start and change.
    float to[4];
    for (int k = 0; k < 4; ++k) {
        from[k] = start ? start->lanes[k] : (needCurrent ? current[k] : s.baseStart[k]);
        if (end)
            to[k] = end->lanes[k];
        else if (s.valuesKnown)
            to[k] = s.baseStart[k] + h.change[k];
        else
            to[k] = s.relative ? from[k] + s.endInput[k] : s.endInput[k];
    }
    for (int k = 0; k < 4; ++k) {
        s.baseStart[k] = from[k];
        h.change[k] = to[k] - from[k];
        // The end is stored as an absolute value, which is why the relative flag is cleared below;
        // otherwise the start could be added a second time.
        s.endInput[k] = to[k];
    }
    s.valuesKnown = true;
    s.relative = false;
    h.flags &= ~kUnstarted;
    // The distance may have changed, so the duration of a speed-based tween has to be worked out
    // again.
    ApplySpeed(i);
    SyncLoop(i);
    return true;
}

}  // namespace engine
