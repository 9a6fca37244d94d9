// Controlling a tween: play, pause, direction, rewind and restart, complete and kill on one
// record (what the scoped operations in tween_manager_scoped.cpp run on each tween they reach), and
// the same from a handle, where a stale handle does nothing and a tween inside a sequence is
// refused; Goto.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_manager_internal.hpp"

namespace engine {

using namespace tween_detail;

// Works on a record through its dense index: flags in hot_, loop and delay in timing_, position in
// position_. Play, pause and direction only change flags and call Touch. Rewind, complete and Goto
// also place the loop and position, call SyncLoop, then bring the result to the target with
// Render, or to the children with SweepTo for a sequence. ApplyOperation tests the target and
// dispatches; most handle functions resolve the handle and pass through it, while Goto and Kill
// work on the slot themselves.
bool TweenManager::PlaySlot(std::uint32_t slot) {
    const std::size_t i = slots_[slot].dense;
    std::uint16_t& flags = hot_[i].flags;
    if (!(flags & kPaused)) return false;
    // The start is position zero of the first loop only: at loop 2, position 0, a backwards tween
    // still has two loops to run. Backwards is refused at the start, forwards once complete, since
    // nothing is left to play.
    const bool atStart = timing_[i].loop == 0 && position_[i] <= 0.0f;
    if ((flags & kBackwards) ? atStart : (flags & kComplete) != 0) return false;
    flags &= ~kPaused;
    flags |= kPlayPending;
    Touch(slot);
    return true;
}

bool TweenManager::PauseSlot(std::uint32_t slot) {
    std::uint16_t& flags = hot_[slots_[slot].dense].flags;
    if (flags & kPaused) return false;
    flags |= kPaused;
    Touch(slot);
    return true;
}

// Turning the direction counts as a change even when the tween stays paused, as a completed one
// does here.
bool TweenManager::PlayForwardSlot(std::uint32_t slot) {
    std::uint16_t& flags = hot_[slots_[slot].dense].flags;
    bool changed = (flags & kBackwards) != 0;
    flags &= ~kBackwards;
    if ((flags & kPaused) && !(flags & kComplete)) {
        flags &= ~kPaused;
        flags |= kPlayPending;
        changed = true;
    }
    if (changed) Touch(slot);
    return changed;
}

bool TweenManager::PlayBackwardsSlot(std::uint32_t slot) {
    const std::size_t i = slots_[slot].dense;
    std::uint16_t& flags = hot_[i].flags;
    bool changed = !(flags & kBackwards);
    flags |= kBackwards;
    const bool atStart = timing_[i].loop == 0 && position_[i] <= 0.0f;
    // Away from the start, kComplete is cleared so that a finished tween can run back from its
    // end. At the start only the direction changes and a paused tween stays paused.
    if (!atStart) {
        flags &= ~kComplete;
        if (flags & kPaused) {
            flags &= ~kPaused;
            flags |= kPlayPending;
            changed = true;
        }
    }
    if (changed) Touch(slot);
    return changed;
}

bool TweenManager::RewindSlot(std::uint32_t slot, bool includeDelay, bool play) {
    const std::size_t i = slots_[slot].dense;
    Timing& tm = timing_[i];
    std::uint16_t& flags = hot_[i].flags;
    // Worked out before the lines below reset loop, position and kComplete; a tween still resting
    // at its start gets no Rewind callback.
    const bool moved = slots_[slot].startedOnce && (tm.loop > 0 || position_[i] > 0.0f || (flags & kComplete));
    tm.loop = 0;
    position_[i] = 0.0f;
    flags &= ~(kComplete | kBackwards);
    // With the delay included, its count begins again from zero. Otherwise it is marked as fully
    // spent: a delay of 2 gives delayElapsed 2 and no kDelaying.
    if (includeDelay) {
        tm.delayElapsed = 0.0f;
        if (tm.delay > 0.0f) flags |= kDelaying;
    } else {
        tm.delayElapsed = tm.delay;
        flags &= ~kDelaying;
    }
    if (play) {
        flags &= ~kPaused;
        flags |= kPlayPending;
    } else {
        flags |= kPaused;
    }
    SyncLoop(i);
    Touch(slot);
    const std::uint32_t generation = slots_[slot].generation;
    const std::uint32_t serial = slots_[slot].serial;
    if (tm.kind == Kind::Sequence) {
        // -1 is the timeline position SequenceData uses for "before the start", so the children go
        // back further than time 0.
        if (!SweepTo(slot, -1.0f, false)) return true;
    } else {
        Render(i);
    }
    if (moved && Same(slot, generation, serial)) Fire(slot, CallbackKind::Rewind);
    return true;
}

bool TweenManager::CompleteSlot(std::uint32_t slot, bool withCallbacks) {
    std::size_t i = slots_[slot].dense;
    // Endless tweens (negative loops) have no last loop to be placed at, so they are refused, as
    // are those already complete.
    if ((hot_[i].flags & kComplete) || timing_[i].loops < 0) return false;
    if ((hot_[i].flags & kUnstarted) && !Startup(i)) {
        KillSlot(slot);
        return false;
    }
    // Read before the next line clears the bit, because it decides whether the Start callback is
    // still owed.
    const bool startPending = hot_[i].flags & kStartPending;
    hot_[i].flags &= ~(kDelaying | kPlayPending | kStartPending | kBackwards);
    timing_[i].delayElapsed = timing_[i].delay;
    slots_[slot].startedOnce = true;
    Touch(slot);
    const std::uint32_t generation = slots_[slot].generation;
    const std::uint32_t serial = slots_[slot].serial;
    if (withCallbacks && startPending && !Fire(slot, CallbackKind::Start)) return true;
    // The Start callback may have run in between, so the dense index is looked up again instead of
    // reusing the old one.
    i = slots_[slot].dense;
    // Places the tween at the end of its last loop, counted from zero: 3 loops of 2 seconds give
    // loop 2, position 2.
    timing_[i].loop = timing_[i].loops - 1;
    position_[i] = hot_[i].duration;
    hot_[i].flags |= kComplete | kPaused;
    SyncLoop(i);
    if (timing_[i].kind == Kind::Sequence) {
        if (!SweepTo(slot, Timeline(i), withCallbacks)) return true;
    } else {
        Render(i);
    }
    if (!Same(slot, generation, serial)) return true;
    if (withCallbacks && !Fire(slot, CallbackKind::Complete)) return true;
    if (slots_[slot].autoKill) KillSlot(slot);
    return true;
}

// Completing may already kill the tween through autoKill, and its slot may then hold another one;
// the generation test keeps that newcomer from being killed. A refused completion, such as for
// endless loops, still ends in a kill.
bool TweenManager::KillSlotFrom(std::uint32_t slot, bool complete) {
    const std::uint32_t generation = slots_[slot].generation;
    if (complete) CompleteSlot(slot, true);
    if (slots_[slot].live && slots_[slot].generation == generation) KillSlot(slot);
    return true;
}

// The flag means include the delay for Rewind and Restart, run callbacks for Complete, and
// complete first for Kill; the rest ignore it. A record whose target is gone is killed and
// reported as false, whatever the operation.
bool TweenManager::ApplyOperation(std::uint32_t slot, Operation operation, bool flag) {
    if (!Alive(slots_[slot].dense)) {
        KillSlot(slot);
        return false;
    }
    switch (operation) {
        case Operation::Play: return PlaySlot(slot);
        case Operation::Pause: return PauseSlot(slot);
        case Operation::TogglePause:
            return (hot_[slots_[slot].dense].flags & kPaused) ? PlaySlot(slot) : PauseSlot(slot);
        case Operation::PlayForward: return PlayForwardSlot(slot);
        case Operation::PlayBackwards: return PlayBackwardsSlot(slot);
        case Operation::Rewind: return RewindSlot(slot, flag, false);
        case Operation::Restart: return RewindSlot(slot, flag, true);
        case Operation::Complete: return CompleteSlot(slot, flag);
        case Operation::Kill: return KillSlotFrom(slot, flag);
    }
    return false;
}

// ---- from a handle ----------------------------------------------------------------------------

// The handle operations: a stale handle does nothing, a tween nested in a sequence is refused.
bool TweenManager::ApplyToHandle(const Tween& tween, Operation operation, const char* name, bool flag) {
    std::uint32_t slot = Resolve(tween);
    return slot != kNone && !NestedRefusal(slot, name) && ApplyOperation(slot, operation, flag);
}

bool TweenManager::Play(const Tween& tween) { return ApplyToHandle(tween, Operation::Play, "Play", false); }

bool TweenManager::Pause(const Tween& tween) { return ApplyToHandle(tween, Operation::Pause, "Pause", false); }

bool TweenManager::TogglePause(const Tween& tween) {
    return ApplyToHandle(tween, Operation::TogglePause, "TogglePause", false);
}

bool TweenManager::PlayForward(const Tween& tween) {
    return ApplyToHandle(tween, Operation::PlayForward, "PlayForward", false);
}

bool TweenManager::PlayBackwards(const Tween& tween) {
    return ApplyToHandle(tween, Operation::PlayBackwards, "PlayBackwards", false);
}

bool TweenManager::Rewind(const Tween& tween, bool includeDelay) {
    return ApplyToHandle(tween, Operation::Rewind, "Rewind", includeDelay);
}

bool TweenManager::Restart(const Tween& tween, bool includeDelay, float changeDelayTo) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || NestedRefusal(slot, "Restart")) return false;
    // Set before the rewind, which reads the delay; a negative value keeps the current one.
    if (changeDelayTo >= 0.0f) timing_[slots_[slot].dense].delay = changeDelayTo;
    return ApplyOperation(slot, Operation::Restart, includeDelay);
}

// The time runs across all loops and leaves out the delay, which is treated as spent. Callbacks
// are not asked for in the sweep, and reaching the end does not apply autoKill here.
bool TweenManager::Goto(const Tween& tween, float seconds, bool andPlay) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone || NestedRefusal(slot, "Goto")) return false;
    std::size_t i = slots_[slot].dense;
    if (!Alive(i) || ((hot_[i].flags & kUnstarted) && !Startup(i))) {
        KillSlot(slot);
        return false;
    }
    i = slots_[slot].dense;
    Timing& tm = timing_[i];
    std::uint16_t& flags = hot_[i].flags;
    tm.delayElapsed = tm.delay;
    flags &= ~kDelaying;
    const float duration = hot_[i].duration;
    const bool finite = tm.loops >= 0;
    const float total = finite ? duration * static_cast<float>(tm.loops) : std::numeric_limits<float>::infinity();
    // NaN is turned into 0 first because std::clamp would let it through.
    const float t = std::clamp(std::isnan(seconds) ? 0.0f : seconds, 0.0f, total);
    bool complete = false;
    if (finite && t >= total) {
        tm.loop = tm.loops - 1;
        position_[i] = duration;
        complete = true;
    } else if (duration > 0.0f) {
        // With 3 loops of 2 seconds, t = 5 gives whole = 2, so loop 2 at position 1. The cap keeps
        // the cast within int32 on endless tweens sent very far.
        double whole = std::floor(static_cast<double>(t) / duration);
        tm.loop = static_cast<std::int32_t>(std::min(whole, 2147483647.0));
        position_[i] = std::clamp(t - static_cast<float>(whole) * duration, 0.0f, duration);
    } else {
        // An endless tween of zero duration ends up here; a finite one has total 0 and was
        // completed above.
        tm.loop = 0;
        position_[i] = 0.0f;
    }
    SetFlag(flags, kComplete, complete);
    // Arriving at the end pauses the tween even when andPlay is set.
    if (andPlay && !complete) {
        flags &= ~kPaused;
        flags |= kPlayPending;
    } else {
        flags |= kPaused;
    }
    SyncLoop(i);
    Touch(slot);
    if (tm.kind == Kind::Sequence)
        SweepTo(slot, Timeline(i), false);
    else
        Render(i);
    return true;
}

bool TweenManager::Complete(const Tween& tween, bool withCallbacks) {
    return ApplyToHandle(tween, Operation::Complete, "Complete", withCallbacks);
}

bool TweenManager::Kill(const Tween& tween, bool complete) {
    std::uint32_t slot = Resolve(tween);
    if (slot == kNone) return false;
    // A tween inside a sequence can leave it, but not be completed on its own.
    if (slots_[slot].parent != kNone) {
        KillSlot(slot);
        return true;
    }
    return KillSlotFrom(slot, complete);
}

}  // namespace engine
