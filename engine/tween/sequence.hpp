#pragma once

#include "engine/tween/tween.hpp"

namespace engine {

// A handle to a sequence: a tween that plays other tweens and callbacks on a timeline. Tweens put
// into a sequence are controlled by it; their delays and loops are part of their place on the
// timeline, infinite loops count as one. A sequence can be filled until it starts playing. Its
// ease (linear by default) shapes the whole timeline. Killing it kills its tweens where they are.
class Sequence : public Tween {
public:
    // An empty handle, inactive.
    Sequence() = default;

    // Adds a tween at the end of the timeline.
    Sequence& Append(const Tween& tween);
    // Adds a tween at the start time of the tween or interval added last.
    Sequence& Join(const Tween& tween);
    // Adds a tween at a time.
    Sequence& Insert(float atSeconds, const Tween& tween);
    // Adds a tween at the start, moving everything else later by its length.
    Sequence& Prepend(const Tween& tween);
    // Adds empty time at the end.
    Sequence& AppendInterval(float seconds);
    // Adds empty time at the start, moving everything else later.
    Sequence& PrependInterval(float seconds);
    // Adds a callback at the end of the timeline.
    Sequence& AppendCallback(TweenCallback callback);
    // Adds a callback at a time.
    Sequence& InsertCallback(float atSeconds, TweenCallback callback);

private:
    friend class TweenManager;
    Sequence(std::uint32_t manager, std::uint32_t slot, std::uint32_t generation) : Tween(manager, slot, generation) {}
};

}  // namespace engine
