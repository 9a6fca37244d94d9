// Sequences: building one (tweens appended, joined, inserted or prepended, intervals and
// callbacks) until it starts, and playing it: its own time eased into a timeline position, and its
// tweens and callbacks brought to their own times on that timeline as it passes them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/debug.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_manager_internal.hpp"

namespace engine {

using namespace tween_detail;

namespace {

// The stand-in target of tweens that animate no object (sequences): never dies.
Object& Immortal() {
    // One instance, built on the first call, is shared by every sequence, so a sequence passes the
    // same target checks as other tweens.
    static TweenAccessor immortal(nullptr, nullptr);
    return immortal;
}

}  // namespace

// A sequence starts with no length and grows as items are added. It has no start or end values to
// read, so its values count as known and the unstarted flag is cleared, which keeps Startup from
// being run for it. With the linear ease its own time and its timeline position agree until
// another ease is set.
Sequence TweenManager::CreateSequence() {
    std::uint32_t slot = Create(Kind::Sequence, TweenProperty::None, Immortal(), 0.0f);
    Slot& s = slots_[slot];
    s.sequence = std::make_shared<SequenceData>();
    s.valuesKnown = true;
    Hot& h = hot_[s.dense];
    h.flags &= ~kUnstarted;
    h.ease = Ease::Linear;
    return Sequence(serial_, slot, s.generation);
}

// Turns the sequence's own time into a place on its timeline. With duration 4, position 1 and the
// mirror flag, p goes from 0.25 to 0.75, and a linear ease gives 3. The eased value is clamped, so
// an ease that overshoots can't leave the range from 0 to duration.
float TweenManager::Timeline(std::size_t dense) const {
    const float duration = hot_[dense].duration;
    // Written as a negated comparison so that zero, negative and NaN durations all stop here,
    // before the division.
    if (!(duration > 0.0f)) return 0.0f;
    float p = std::clamp(position_[dense] / duration, 0.0f, 1.0f);
    if (hot_[dense].flags & kMirror) p = 1.0f - p;
    return std::clamp(Eased(dense, p), 0.0f, 1.0f) * duration;
}

// Each pass of the loop either uses up dt inside the current loop or lands exactly on its edge,
// sweeps to it, and carries the rest into the next loop. With duration 2, position 1.5 and dt 1,
// it sweeps to 2, steps the loop, then goes on with dt 0.5 from position 0. SweepTo and Fire
// return false when the sequence must not be touched any more, so each such result ends the method
// at once.
void TweenManager::AdvanceSequence(std::uint32_t slot, float dt) {
    // This shared pointer keeps the items alive even if a callback kills the sequence during the
    // sweep.
    std::shared_ptr<SequenceData> data = slots_[slot].sequence;
    // From here on the building methods refuse changes, so the item list can't grow or move under
    // a sweep.
    data->locked = true;
    bool completed = false;
    bool rewound = false;
    for (;;) {
        std::size_t i = slots_[slot].dense;
        const float duration = hot_[i].duration;
        const float position = position_[i];
        const bool finite = timing_[i].loops >= 0;
        if (!(hot_[i].flags & kBackwards)) {
            const float target = position + dt;
            if (duration > 0.0f && target < duration) {
                position_[i] = target;
                if (!SweepTo(slot, Timeline(i), true)) return;
                break;
            }
            // What is left after the edge is spent in the next loop; an empty sequence has nothing
            // to carry.
            dt = duration > 0.0f ? target - duration : 0.0f;
            position_[i] = duration;
            if (!SweepTo(slot, Timeline(i), true)) return;
            // The dense index is looked up again after each sweep or callback, because those can
            // run outside code and the record may no longer be where it was.
            i = slots_[slot].dense;
            // The loop counter starts at 0, so with 3 loops the last one has index 2. Its
            // StepComplete is fired after the loop, just before Complete.
            if (finite && timing_[i].loop >= timing_[i].loops - 1) {
                completed = true;
                break;
            }
            if (!Fire(slot, CallbackKind::StepComplete)) return;
            i = slots_[slot].dense;
            ++timing_[i].loop;
            position_[i] = 0.0f;
            SyncLoop(i);
            // A restarting loop brings its tweens back to their starts first.
            if (timing_[i].loopType != LoopType::Yoyo && !SweepTo(slot, -1.0f, false)) return;
            if (!SweepTo(slot, Timeline(slots_[slot].dense), true)) return;
            // An empty sequence with infinite loops would never leave this loop, so it counts one
            // loop per call. An empty finite one keeps going until its loops run out.
            if (!finite && !(duration > 0.0f)) break;
            if (duration > 0.0f && !(dt > 0.0f)) break;
        } else {
            const float target = position - dt;
            if (target > 0.0f) {
                position_[i] = target;
                if (!SweepTo(slot, Timeline(i), true)) return;
                break;
            }
            // The time below zero is carried on as a positive amount: position 0.5 and dt 1 give a
            // target of -0.5, so 0.5 is left to take from the end of the loop before.
            dt = -target;
            position_[i] = 0.0f;
            if (!SweepTo(slot, Timeline(i), true)) return;
            i = slots_[slot].dense;
            // There is no loop before the first, so the sequence stops at its start, even if it
            // loops forever.
            if (timing_[i].loop == 0) {
                rewound = true;
                break;
            }
            if (!Fire(slot, CallbackKind::StepComplete)) return;
            i = slots_[slot].dense;
            --timing_[i].loop;
            position_[i] = duration;
            SyncLoop(i);
            if (timing_[i].loopType != LoopType::Yoyo && !SweepTo(slot, Timeline(i), false)) return;
            // An empty sequence steps back at most one loop per call.
            if (!(duration > 0.0f) || !(dt > 0.0f)) break;
        }
    }
    const std::size_t i = slots_[slot].dense;
    // The flags are set before any closing callback, so a callback that asks sees the tween
    // already complete and paused.
    if (completed) hot_[i].flags |= kComplete | kPaused;
    if (rewound) hot_[i].flags |= kPaused;
    if ((hot_[i].flags & kUpdateCallback) && !Fire(slot, CallbackKind::Update)) return;
    if (completed) {
        if (!Fire(slot, CallbackKind::StepComplete) || !Fire(slot, CallbackKind::Complete)) return;
        // Only completion kills the sequence; one that was rewound stays, paused at its start.
        if (slots_[slot].autoKill) KillSlot(slot);
    } else if (rewound) {
        Fire(slot, CallbackKind::Rewind);
    }
}

// Brings each item touched between the last timeline position and the new one up to date. The
// result is false when the sequence has no data or is no longer the same one afterwards, and the
// caller must then stop using the slot.
bool TweenManager::SweepTo(std::uint32_t sequenceSlot, float to, bool callbacks) {
    std::shared_ptr<SequenceData> data = slots_[sequenceSlot].sequence;
    if (!data) return false;
    const float from = data->last;
    if (to == from) return true;
    // Stored before any item runs, so a sweep started from within a callback begins at the new
    // position and not at the old one.
    data->last = to;
    const std::uint32_t generation = slots_[sequenceSlot].generation;
    const std::uint32_t serial = slots_[sequenceSlot].serial;
    const std::size_t count = data->items.size();
    // Forwards in the order the items were added, backwards in reverse; each tween is brought to
    // its own time on the timeline, so a tween starts from where the ones before it left the target.
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = to > from ? n : count - 1 - n;
        const SequenceData::Item& item = data->items[k];
        const float end = item.at + item.length;
        if (item.child == kNone) {
            if (!item.callback || !callbacks) continue;
            // The start of the step is left out and its end counted, so neighbouring steps don't
            // fire a callback twice. For a callback at 1, the step from 0.5 to 1 fires it and the
            // step from 1 to 1.5 does not.
            const bool crossed = to > from ? (from < item.at && item.at <= to) : (to <= item.at && item.at < from);
            if (!crossed) continue;
            Invoke(item.callback);
        } else {
            // A tween that ended before this step is left alone, but one the step jumps over is
            // still touched. For a tween from 1 to 3, a sweep from 0 to 5 brings it to local time
            // 2, its end, and a sweep back to 0 gives -1, which puts it at its start.
            const bool touched = to > from ? (to >= item.at && from < end) : (from > item.at && to < end);
            if (!touched) continue;
            const std::uint32_t child = item.child;
            // The child may have been killed and its slot given to another tween; a changed
            // generation tells them apart.
            if (slots_[child].generation != item.generation) continue;
            GotoChild(child, std::min(to - item.at, item.length), callbacks);
        }
        if (!Same(sequenceSlot, generation, serial)) return false;
    }
    return true;
}

// Sets a nested tween straight to a time counted from its place on the timeline, its delay
// included. Loop and position are worked out from that time rather than stepped, so it works in
// both directions and for jumps of any size.
void TweenManager::GotoChild(std::uint32_t slot, float seconds, bool callbacks) {
    std::size_t i = slots_[slot].dense;
    if (!Alive(i)) {
        KillSlot(slot);
        return;
    }
    Timing& tm = timing_[i];
    const float delay = tm.delay;
    if (seconds < delay) {
        // Before the tween's start: it shows its start value once it has one.
        tm.delayElapsed = std::max(0.0f, seconds);
        if (hot_[i].flags & kUnstarted) return;
        position_[i] = 0.0f;
        tm.loop = 0;
        hot_[i].flags &= ~kComplete;
        SyncLoop(i);
        if (tm.kind == Kind::Sequence)
            SweepTo(slot, -1.0f, callbacks);
        else
            Render(i);
        return;
    }
    tm.delayElapsed = delay;
    // Start values are read only when the timeline first reaches the tween, after earlier tweens
    // have moved the target.
    if ((hot_[i].flags & kUnstarted) && !Startup(i)) {
        KillSlot(slot);
        return;
    }
    if (hot_[i].flags & kStartPending) {
        hot_[i].flags &= ~kStartPending;
        slots_[slot].startedOnce = true;
        if (callbacks && !Fire(slot, CallbackKind::Start)) return;
    }
    i = slots_[slot].dense;
    const std::int32_t loops = std::max(1, timing_[i].loops);
    const float duration = hot_[i].duration;
    const float local = seconds - delay;
    const bool wasComplete = hot_[i].flags & kComplete;
    // A complete tween still holds the index of its last loop, so completion must count as one
    // loop more.
    const std::int64_t doneBefore = wasComplete ? loops : timing_[i].loop;
    bool complete = false;
    std::int32_t loop = loops - 1;
    float position = duration;
    if (!(duration > 0.0f) || local >= duration * static_cast<float>(loops)) {
        complete = true;
    } else {
        // With duration 2, 3 loops and local time 5, the loop index is 2 and the position 1. The
        // bounds guard against rounding at a loop's edge.
        loop = std::min(loops - 1, static_cast<std::int32_t>(std::floor(local / duration)));
        position = std::clamp(local - static_cast<float>(loop) * duration, 0.0f, duration);
    }
    position_[i] = position;
    timing_[i].loop = loop;
    SetFlag(hot_[i].flags, kComplete, complete);
    SyncLoop(i);
    if (timing_[i].kind == Kind::Sequence) {
        if (!SweepTo(slot, Timeline(i), callbacks)) return;
    } else {
        Render(i);
    }
    if (!callbacks) return;
    if ((hot_[slots_[slot].dense].flags & kUpdateCallback) && !Fire(slot, CallbackKind::Update)) return;
    const std::int64_t doneAfter = complete ? loops : loop;
    // One StepComplete is fired for each loop edge passed, in either direction: going from loop 0
    // to complete with 3 loops fires three.
    for (std::int64_t k = std::min(doneBefore, doneAfter); k < std::max(doneBefore, doneAfter); ++k) {
        if (!Fire(slot, CallbackKind::StepComplete)) return;
    }
    if (complete && !wasComplete) Fire(slot, CallbackKind::Complete);
}

// ---- sequence building ------------------------------------------------------------------------

bool TweenManager::SequenceAdd(const Sequence& sequence, Placement placement, float atSeconds, const Tween& tween) {
    const std::uint32_t parent = Resolve(sequence);
    if (parent == kNone || !slots_[parent].sequence) return false;
    std::shared_ptr<SequenceData> data = slots_[parent].sequence;
    if (data->locked || slots_[parent].startedOnce) {
        Debug::LogWarning("A sequence can't be changed once it has started");
        return false;
    }
    const std::uint32_t child = Resolve(tween);
    if (child == kNone) {
        Debug::LogWarning("Only a live tween can be added to a sequence");
        return false;
    }
    // Walks from the sequence up through its parents, which catches both adding it to itself and
    // adding one of its ancestors.
    for (std::uint32_t up = parent; up != kNone; up = slots_[up].parent) {
        if (up == child) {
            Debug::LogWarning("A sequence can't contain itself");
            return false;
        }
    }
    if (slots_[child].parent != kNone || slots_[child].startedOnce) {
        Debug::LogWarning("A tween that is already in a sequence or has started can't be added to a sequence");
        return false;
    }
    const std::size_t i = slots_[child].dense;
    Timing& tm = timing_[i];
    if (tm.loops < 0) {
        Debug::LogWarning("Infinite loops count as one loop inside a sequence");
        tm.loops = 1;
    }
    if (slots_[child].speedBased && !slots_[child].valuesKnown) {
        Debug::LogWarning("A tween inside a sequence can't be speed-based; its speed is taken as its duration");
        slots_[child].speedBased = false;
        hot_[i].duration = slots_[child].speed;
    }
    // The length is fixed now: delay 0.5, duration 1 and 3 loops take 3.5 seconds of the timeline.
    const float length = tm.delay + hot_[i].duration * static_cast<float>(tm.loops);
    hot_[i].flags |= kNested;
    hot_[i].flags &= ~kPlayPending;
    slots_[child].parent = parent;
    float at = 0.0f;
    // Prepending 1 second to a sequence of length 2 moves an item from 0 to 1, makes the length 3
    // and puts the new tween at 0.
    switch (placement) {
        case Placement::Append: at = data->duration; break;
        case Placement::Join: at = data->lastAt; break;
        case Placement::Insert: at = atSeconds > 0.0f ? atSeconds : 0.0f; break;
        case Placement::Prepend:
            for (auto& item : data->items) item.at += length;
            data->duration += length;
            break;
    }
    data->items.push_back({at, length, child, slots_[child].generation, {}});
    data->lastAt = at;
    // An inserted or joined tween lengthens the sequence only if it ends after the current end.
    data->duration = std::max(data->duration, at + length);
    // Playback reads the duration from the hot record, so it must follow the one in the sequence
    // data.
    hot_[slots_[parent].dense].duration = data->duration;
    return true;
}

bool TweenManager::SequenceInterval(const Sequence& sequence, bool prepend, float seconds) {
    const std::uint32_t parent = Resolve(sequence);
    if (parent == kNone || !slots_[parent].sequence) return false;
    SequenceData& data = *slots_[parent].sequence;
    if (data.locked || slots_[parent].startedOnce) {
        Debug::LogWarning("A sequence can't be changed once it has started");
        return false;
    }
    seconds = seconds > 0.0f ? seconds : 0.0f;
    if (prepend) {
        for (auto& item : data.items) item.at += seconds;
        // Shifted with the items, so a later Join still lines up with the same tween.
        data.lastAt += seconds;
    } else {
        // With length 2, appending an interval of 1 makes a later Append start at 3, but a later
        // Join start at 2, where the gap begins.
        data.lastAt = data.duration;
    }
    data.duration += seconds;
    hot_[slots_[parent].dense].duration = data.duration;
    return true;
}

bool TweenManager::SequenceCallback(const Sequence& sequence, float atSeconds, bool append, TweenCallback callback) {
    const std::uint32_t parent = Resolve(sequence);
    if (parent == kNone || !slots_[parent].sequence || !callback) return false;
    SequenceData& data = *slots_[parent].sequence;
    if (data.locked || slots_[parent].startedOnce) {
        Debug::LogWarning("A sequence can't be changed once it has started");
        return false;
    }
    const float at = append ? data.duration : (atSeconds > 0.0f ? atSeconds : 0.0f);
    // An item without a child is how SweepTo knows a callback. The join position is left as it
    // was, so a later Join ignores callbacks.
    data.items.push_back({at, 0.0f, kNone, 0, std::move(callback)});
    data.duration = std::max(data.duration, at);
    hot_[slots_[parent].dense].duration = data.duration;
    return true;
}

}  // namespace engine
