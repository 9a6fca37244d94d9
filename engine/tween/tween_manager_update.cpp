// The frame update: one walk over the dense records, with the common case (a playing lane tween
// inside its duration) eased and written inline, and the slow path that runs delays, the start,
// the start and play callbacks, then moves a tween through its loops to its end or its rewind.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/tween/ease_inline.hpp"
#include "engine/tween/property_write.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_manager_internal.hpp"

namespace engine {

using namespace tween_detail;

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    if (updating_) return;
    graveyard_.clear();
    updating_ = true;
    struct Guard {
        TweenManager& manager;
        ~Guard() { manager.updating_ = false; }
    } guard{*this};

    // Tweens made during the walk (by callbacks) first update next frame.
    const std::size_t count = hot_.size();
    constexpr std::size_t kFar = 32;
    for (std::size_t i = 0; i < count; ++i) {
        // The targets live all over the heap: fetch well ahead their tokens and objects, straight
        // from the records, so that the checks and writes below rarely wait for memory.
        if (i + kFar < count) {
            const Hot& far = hot_[i + kFar];
            const char* object = reinterpret_cast<const char*>(far.target);
            __builtin_prefetch(far.token);
            __builtin_prefetch(object);
            __builtin_prefetch(object + 64);
            // A transform's setter also reads its dirty flag, further in (and, when the world pose
            // has been read since, its scene object: not fetched, as the address would have to be
            // read from the transform first, a wait the loop does not pay for).
            if (IsTransformProperty(far.property)) __builtin_prefetch(object + 128);
        }
        const Hot& h = hot_[i];
        const std::uint16_t flags = h.flags;
        if (flags & kSkip) {
            // A paused tween dies with its target too, instead of lingering until someone touches it.
            // Nested tweens are their sequence's to check.
            if (!(flags & (kDead | kNested)) && !Alive(i)) KillSlot(timing_[i].slot);
            continue;
        }
        const float dt = (flags & kIndependent) ? unscaledDeltaTime : deltaTime;
        Object* target = h.target;
        if (!(flags & kSlow) && h.token->object && (!(flags & kOwned) || timing_[i].owner->object)) {
            const float position = position_[i] + ((flags & kBackwards) ? -dt : dt);
            if (position > 0.0f && position < h.duration) {
                position_[i] = position;
                float p = position / h.duration;
                if (flags & kMirror) p = 1.0f - p;
                const float e = EvaluateEaseInline(h.ease, p, h.easeA, h.easeB);
                float v[4];
                for (int k = 0; k < 4; ++k) v[k] = h.start[k] + h.change[k] * e;
                if (flags & kSnap) {
                    for (float& lane : v) lane = std::round(lane);
                }
                if (h.property < TweenProperty::Hooked)
                    WritePropertyInline(h.property, *target, v);
                else
                    HookOf(h.property)->write(*target, v);
                continue;
            }
        }
        UpdateSlow(i, dt);
    }

    updating_ = false;
    graveyard_.clear();
    if (deadCount_ > 0 && deadCount_ * 4 >= hot_.size()) Compact();
}

void TweenManager::UpdateSlow(std::size_t dense, float dt) {
    const std::uint32_t slot = timing_[dense].slot;
    if (!Alive(dense)) {
        KillSlot(slot);
        return;
    }
    if (hot_[dense].flags & kDelaying) {
        Timing& tm = timing_[dense];
        tm.delayElapsed += dt;
        if (tm.delayElapsed < tm.delay) return;
        dt = tm.delayElapsed - tm.delay;
        tm.delayElapsed = tm.delay;
        hot_[dense].flags &= ~kDelaying;
    }
    if ((hot_[dense].flags & kUnstarted) && !Startup(dense)) {
        KillSlot(slot);
        return;
    }
    if (hot_[dense].flags & kStartPending) {
        hot_[dense].flags &= ~kStartPending;
        slots_[slot].startedOnce = true;
        if (!Fire(slot, CallbackKind::Start)) return;
    }
    if (hot_[dense].flags & kPlayPending) {
        hot_[dense].flags &= ~kPlayPending;
        if (!Fire(slot, CallbackKind::Play)) return;
    }
    Advance(slot, dt);
}

void TweenManager::Advance(std::uint32_t slot, float dt) {
    const std::size_t i = slots_[slot].dense;
    if (timing_[i].kind == Kind::Sequence) {
        AdvanceSequence(slot, dt);
        return;
    }
    Hot& h = hot_[i];
    Timing& tm = timing_[i];
    const float duration = h.duration;
    const bool finite = tm.loops >= 0;
    const std::int64_t lastLoop = finite ? tm.loops - 1 : std::numeric_limits<std::int64_t>::max();
    std::int64_t loop = tm.loop;
    double position = position_[i];
    std::int64_t steps = 0;
    bool completed = false;
    bool rewound = false;

    if (!(duration > 0.0f)) {
        // An empty tween ends at once; with infinite loops it counts one loop per frame.
        if (h.flags & kBackwards) {
            steps = loop;
            loop = 0;
            rewound = true;
        } else if (finite) {
            steps = lastLoop - loop + 1;
            loop = lastLoop;
            completed = true;
        } else {
            steps = 1;
            ++loop;
        }
        position = 0.0;
    } else if (!(h.flags & kBackwards)) {
        position += dt;
        if (position >= duration) {
            const double passes = std::floor(position / duration);
            if (finite && passes > static_cast<double>(lastLoop - loop)) {
                steps = lastLoop - loop + 1;
                loop = lastLoop;
                position = duration;
                completed = true;
            } else {
                const auto whole = static_cast<std::int64_t>(std::min(passes, 1e15));
                steps = whole;
                loop += whole;
                position = std::clamp(position - static_cast<double>(whole) * duration, 0.0, static_cast<double>(duration));
            }
        }
    } else {
        position -= dt;
        if (position < 0.0 || (position <= 0.0 && loop == 0)) {
            const double passes = std::max(1.0, std::ceil(-position / duration));
            if (loop == 0 || passes > static_cast<double>(loop)) {
                steps = loop;
                loop = 0;
                position = 0.0;
                rewound = true;
            } else {
                const auto whole = static_cast<std::int64_t>(passes);
                steps = whole;
                loop -= whole;
                position = std::clamp(position + static_cast<double>(whole) * duration, 0.0, static_cast<double>(duration));
            }
        }
    }

    position_[i] = static_cast<float>(position);
    tm.loop = static_cast<std::int32_t>(std::min<std::int64_t>(loop, std::numeric_limits<std::int32_t>::max()));
    if (completed) h.flags |= kComplete | kPaused;
    if (rewound) h.flags |= kPaused;
    SyncLoop(i);
    Render(i);

    if ((hot_[i].flags & kUpdateCallback) && !Fire(slot, CallbackKind::Update)) return;
    if (steps > 0 && slots_[slot].callbacks && slots_[slot].callbacks->calls[static_cast<int>(CallbackKind::StepComplete)]) {
        for (std::int64_t k = 0; k < steps; ++k) {
            if (!Fire(slot, CallbackKind::StepComplete)) return;
        }
    }
    if (completed) {
        if (!Fire(slot, CallbackKind::Complete)) return;
        if (slots_[slot].autoKill) KillSlot(slot);
    } else if (rewound) {
        Fire(slot, CallbackKind::Rewind);
    }
}

}  // namespace engine
