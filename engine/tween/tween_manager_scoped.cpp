// Scoped operations and lookups: the tweens of a target, of an id, of both or all of them, found
// through the indexes the record store keeps, each reached by its handle (an operation's callbacks
// may kill others and reuse their slots); and the counts of live and playing tweens.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_manager_internal.hpp"

namespace engine {

std::vector<Tween> TweenManager::Collect(const IndexList& list, bool idList, const std::string_view* id) const {
    std::vector<Tween> handles;
    handles.reserve(list.entries.size() - std::min(list.stale, list.entries.size()));
    for (const IndexEntry& entry : list.entries) {
        if (!Current(entry, idList)) continue;
        const Slot& s = slots_[entry.slot];
        if (!s.live || (id && s.id != *id)) continue;
        handles.push_back(HandleOf(entry.slot));
    }
    return handles;
}

int TweenManager::ApplyToHandles(const std::vector<Tween>& handles, Operation operation, bool flag) {
    // Handles, not slots: the operations run callbacks that may change the lists and reuse slots.
    int changed = 0;
    for (const Tween& handle : handles) {
        const std::uint32_t slot = Resolve(handle);
        // Tweens inside sequences are reached through their sequences only.
        if (slot != kNone && slots_[slot].parent == kNone && ApplyOperation(slot, operation, flag)) ++changed;
    }
    return changed;
}

int TweenManager::ApplyToTarget(const Object& target, Operation operation, bool flag) {
    auto it = byTarget_.find(target.InstanceId());
    return it == byTarget_.end() ? 0 : ApplyToHandles(Collect(it->second, false, nullptr), operation, flag);
}

int TweenManager::ApplyToId(std::string_view id, Operation operation, bool flag) {
    if (id.empty()) return 0;
    auto it = byId_.find(id);
    return it == byId_.end() ? 0 : ApplyToHandles(Collect(it->second, true, nullptr), operation, flag);
}

int TweenManager::ApplyToTargetAndId(const Object& target, std::string_view id, Operation operation, bool flag) {
    if (id.empty()) return 0;
    auto it = byTarget_.find(target.InstanceId());
    return it == byTarget_.end() ? 0 : ApplyToHandles(Collect(it->second, false, &id), operation, flag);
}

int TweenManager::ApplyToAll(Operation operation, bool flag) {
    std::vector<Tween> handles;
    handles.reserve(hot_.size());
    for (std::size_t i = 0; i < hot_.size(); ++i) {
        if (!(hot_[i].flags & kDead)) handles.push_back(HandleOf(timing_[i].slot));
    }
    return ApplyToHandles(handles, operation, flag);
}

std::vector<Tween> TweenManager::TweensOf(const Object& target) const {
    auto it = byTarget_.find(target.InstanceId());
    return it == byTarget_.end() ? std::vector<Tween>() : Collect(it->second, false, nullptr);
}

std::vector<Tween> TweenManager::TweensWithId(std::string_view id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? std::vector<Tween>() : Collect(it->second, true, nullptr);
}

std::size_t TweenManager::ActiveCount() const { return hot_.size() - deadCount_; }

std::size_t TweenManager::PlayingCount() const {
    std::size_t playing = 0;
    for (const Hot& h : hot_) {
        if (!(h.flags & kSkip)) ++playing;
    }
    return playing;
}

}  // namespace engine
