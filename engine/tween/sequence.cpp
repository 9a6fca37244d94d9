/*
 * Fills a sequence by passing each request to the tween manager that owns the timeline; the handle
 * itself stores no entries. The four ways to place a tween share one manager call and differ only
 * in the placement and time they pass. Without a manager a request is dropped, and the handle
 * still comes back for chaining.
 */
#include "engine/tween/sequence.hpp"

#include "engine/tween/tween_manager.hpp"

namespace engine {

namespace {
using Placement = TweenManager::Placement;
}

Sequence& Sequence::Append(const Tween& tween) {
    if (TweenManager* m = Manager()) m->SequenceAdd(*this, Placement::Append, 0.0f, tween);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (TweenManager* m = Manager()) m->SequenceAdd(*this, Placement::Join, 0.0f, tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    if (TweenManager* m = Manager()) m->SequenceAdd(*this, Placement::Insert, atSeconds, tween);
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (TweenManager* m = Manager()) m->SequenceAdd(*this, Placement::Prepend, 0.0f, tween);
    return *this;
}

// The flag selects the end of the timeline: false adds the gap at the back, true at the front.
Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenManager* m = Manager()) m->SequenceInterval(*this, false, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenManager* m = Manager()) m->SequenceInterval(*this, true, seconds);
    return *this;
}

// Here true means append, with 0 passed as the time; InsertCallback passes false and a real time.
Sequence& Sequence::AppendCallback(TweenCallback callback) {
    if (TweenManager* m = Manager()) m->SequenceCallback(*this, 0.0f, true, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback callback) {
    if (TweenManager* m = Manager()) m->SequenceCallback(*this, atSeconds, false, std::move(callback));
    return *this;
}

}  // namespace engine
