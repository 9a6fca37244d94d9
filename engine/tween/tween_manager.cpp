// TweenManager's record store: the manager's life, the slots handles address and the dense records
// the frame loop walks (see tween_manager_update.cpp), the indexes by target and by id, killing and
// compaction, and firing a tween's callbacks. The other parts, by job: tween_manager_create.cpp,
// _update, _values, _text, _sequences, _control, _scoped and _settings.

#include "engine/tween/tween_manager.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/assert.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tween_manager_internal.hpp"

namespace engine {

using namespace tween_detail;

namespace {

// Starts at 1 because 0 is the manager number of an empty handle. Atomic because the counter is
// shared by all threads while the registry below is per thread.
std::atomic<std::uint32_t> nextManagerSerial{1};

// The managers alive on this thread, for handles to find theirs without holding a pointer.
std::vector<TweenManager*>& Registry() {
    thread_local std::vector<TweenManager*> managers;
    return managers;
}

}  // namespace

// ---- life -------------------------------------------------------------------------------------

TweenManager::TweenManager(World& world) : world_(world), serial_(nextManagerSerial.fetch_add(1)) {
    Registry().push_back(this);
    // The callback captures this, so the destructor has to remove the system. Both frame times are
    // passed on, since each tween chooses between scaled and unscaled time.
    systemId_ = world_.AddSystem(FramePhase::Tweens, "Tweens", [this] {
        const Time& time = world_.time();
        Update(time.deltaTime(), time.unscaledDeltaTime());
    });
}

TweenManager::~TweenManager() {
    world_.RemoveSystem(systemId_);
    std::erase(Registry(), this);
}

TweenManager* TweenManager::FromSerial(std::uint32_t serial) {
    if (serial == 0) return nullptr;
    for (TweenManager* manager : Registry()) {
        if (manager->serial_ == serial) return manager;
    }
    return nullptr;
}

// ---- slots and records ------------------------------------------------------------------------

TweenProperty TweenManager::Hook(const TweenPropertyHook& hook) {
    // Hooks are told apart by address, so a hook must stay in place for as long as the manager
    // uses it; an equal copy would get a number of its own.
    const auto known = std::find(hooks_.begin(), hooks_.end(), &hook);
    const auto index = static_cast<std::size_t>(known - hooks_.begin());
    if (known == hooks_.end()) {
        // If Hooked were 24, 232 hooks would fit and the last would be numbered 255.
        ZC_ASSERT(hooks_.size() < 256u - static_cast<std::size_t>(TweenProperty::Hooked),
                  "more property hooks than a tween's property byte can number");
        hooks_.push_back(&hook);
    }
    return static_cast<TweenProperty>(static_cast<std::size_t>(TweenProperty::Hooked) + index);
}

void TweenManager::Read(TweenProperty property, Object& target, float* lanes) const {
    if (const TweenPropertyHook* hook = HookOf(property)) {
        // A hook may fill fewer than four lanes; the rest then read as 0 instead of leftover
        // memory.
        std::fill(lanes, lanes + 4, 0.0f);
        hook->read(target, lanes);
        return;
    }
    ReadProperty(property, target, lanes);
}

void TweenManager::Write(TweenProperty property, Object& target, const float* lanes) const {
    if (const TweenPropertyHook* hook = HookOf(property)) {
        hook->write(target, lanes);
        return;
    }
    WriteProperty(property, target, lanes);
}

int TweenManager::Lanes(TweenProperty property) const {
    const TweenPropertyHook* hook = HookOf(property);
    return hook ? hook->lanes : PropertyLanes(property);
}

std::uint32_t TweenManager::Create(Kind kind, TweenProperty property, Object& animated, float duration) {
    std::uint32_t slot;
    // A reused slot had its generation raised when it was killed, so handles to its former tween
    // no longer match.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.live = true;
    // The index the record gets below: hot_, position_ and timing_ grow together and share one
    // index per tween.
    s.dense = static_cast<std::uint32_t>(hot_.size());
    s.tokenKeep = animated.Token();

    Hot h{};
    h.target = &animated;
    h.token = s.tokenKeep.get();
    // Written so that a negative or NaN duration becomes 0 too.
    h.duration = duration > 0.0f ? duration : 0.0f;
    // These flags are all in kSlow, so the tween's first update takes the slow path.
    h.flags = kUnstarted | kStartPending | kPlayPending;
    if (kind != Kind::Value) h.flags |= kSpecial;
    h.ease = kind == Kind::Value || kind == Kind::Rotation || kind == Kind::Text ? kDefaultEase : Ease::Linear;
    h.property = property;

    Timing t{};
    EaseParameters parameters = DefaultEaseParameters(h.ease);
    t.loops = 1;
    h.easeA = parameters.overshootOrAmplitude;
    h.easeB = parameters.period;
    t.slot = slot;
    t.loopType = LoopType::Restart;
    t.kind = kind;

    hot_.push_back(h);
    position_.push_back(0.0f);
    timing_.push_back(t);
    return slot;
}

void TweenManager::Register(std::uint32_t slot, const Object* owner) {
    // Leaving the old list first keeps a tween under one target at most; a null owner just leaves
    // it unregistered.
    Unregister(slot);
    Slot& s = slots_[slot];
    const std::size_t i = s.dense;
    if (!owner) return;
    s.ownerKeep = owner->Token();
    s.ownerId = owner->InstanceId();
    // Stamps come from one growing counter, incremented before use, so 0 is free to mean no entry.
    s.targetStamp = ++stamp_;
    byTarget_[s.ownerId].entries.push_back({slot, s.targetStamp});
    // A component dies no later than its scene object, so when the registered target owns the
    // animated component, the component's token alone answers for both (one fewer heap read a frame).
    const Object* animated = hot_[i].token->object;
    const auto* component = dynamic_cast<const Component*>(animated);
    if (owner == animated || (component && &component->gameObject() == owner)) return;
    timing_[i].owner = s.ownerKeep.get();
    hot_[i].flags |= kOwned;
}

bool TweenManager::Current(const IndexEntry& entry, bool idList) const {
    const Slot& s = slots_[entry.slot];
    return (idList ? s.idStamp : s.targetStamp) == entry.stamp;
}

void TweenManager::Retire(IndexList& list, bool idList) {
    // The caller clears the slot's stamp first, or the sweep would keep the leaving entry. With 5
    // entries, the first two departures only count (2 and 4 are below 5); the third gives 6 and
    // sweeps, leaving 2 in their old order.
    if (++list.stale * 2 < list.entries.size()) return;
    std::erase_if(list.entries, [&](const IndexEntry& e) { return !Current(e, idList); });
    list.stale = 0;
}

void TweenManager::Unregister(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.ownerId == 0) return;
    s.targetStamp = 0;
    auto it = byTarget_.find(s.ownerId);
    if (it != byTarget_.end()) {
        Retire(it->second, false);
        if (it->second.entries.empty()) byTarget_.erase(it);
    }
    s.ownerId = 0;
    // The record must not keep a pointer to the token about to be released.
    if (s.dense != kNone) {
        timing_[s.dense].owner = nullptr;
        hot_[s.dense].flags &= static_cast<std::uint16_t>(~kOwned);
    }
    s.ownerKeep.reset();
}

void TweenManager::IndexId(std::uint32_t slot, std::string id) {
    Slot& s = slots_[slot];
    if (!s.id.empty()) {
        s.idStamp = 0;
        auto it = byId_.find(s.id);
        if (it != byId_.end()) {
            Retire(it->second, true);
            if (it->second.entries.empty()) byId_.erase(it);
        }
    }
    // The old id was the key for the lookup above, so it is replaced only now.
    s.id = std::move(id);
    if (!s.id.empty()) {
        s.idStamp = ++stamp_;
        byId_[s.id].entries.push_back({slot, s.idStamp});
    }
}

// Recomputes the flag from the kind and the ease; needed after an ease change, or a custom curve
// would be treated as a standard ease.
void TweenManager::RefreshSpecial(std::size_t dense) {
    Hot& h = hot_[dense];
    SetFlag(h.flags, kSpecial, timing_[dense].kind != Kind::Value || h.ease == Ease::CustomCurve);
}

// Kills the children, detaches from the parent, clears the slot and runs the kill callback last.
// The dense record is only flagged, so the other records keep their indexes until Compact.
void TweenManager::KillSlot(std::uint32_t slot) {
    if (!slots_[slot].live) return;
    if (slots_[slot].sequence) {
        // The tweens of a sequence die with it, where they are.
        std::shared_ptr<SequenceData> data = slots_[slot].sequence;
        for (std::size_t k = 0; k < data->items.size(); ++k) {
            std::uint32_t child = data->items[k].child;
            if (child == kNone) continue;
            // Cleared before the kill, so a nested kill of this sequence does not visit the child
            // again.
            data->items[k].child = kNone;
            if (slots_[child].live && slots_[child].generation == data->items[k].generation) {
                slots_[child].parent = kNone;
                KillSlot(child);
            }
        }
        if (!slots_[slot].live) return;  // a kill callback of a child killed the sequence itself
    }
    // Taken after the children are gone: their callbacks may create tweens and reallocate slots_.
    Slot& s = slots_[slot];
    if (s.parent != kNone && slots_[s.parent].sequence) {
        for (auto& item : slots_[s.parent].sequence->items) {
            if (item.child == slot) item.child = kNone;
        }
    }
    hot_[s.dense].flags |= kDead;
    ++deadCount_;
    // Must come while s.dense is still set, because it clears the owner pointer in the dense
    // record.
    Unregister(slot);
    IndexId(slot, std::string());
    // Moved out so that the kill callback outlives the slot's reset; by the time it runs, a tween
    // it creates may already take this slot.
    std::shared_ptr<Callbacks> callbacks = std::move(s.callbacks);
    // An accessor may be the caller (a setter that kills its own tween): it goes when the frame is done.
    if (s.accessor) graveyard_.push_back(std::move(s.accessor));
    s.tokenKeep.reset();
    s.curve.reset();
    s.text.reset();
    s.shake.reset();
    s.sequence.reset();
    s.parent = kNone;
    s.live = false;
    s.startedOnce = false;
    s.valuesKnown = false;
    s.relative = false;
    s.speedBased = false;
    s.autoKill = true;
    s.rotateMode = RotateMode::Shortest;
    s.dense = kNone;
    ++s.generation;
    ++s.serial;
    freeSlots_.push_back(slot);
    if (callbacks && callbacks->calls[static_cast<int>(CallbackKind::Kill)])
        Invoke(callbacks->calls[static_cast<int>(CallbackKind::Kill)]);
}

void TweenManager::Compact() {
    std::size_t write = 0;
    for (std::size_t read = 0; read < hot_.size(); ++read) {
        // A dead record's slot number is not followed, since that slot may already belong to a
        // newer tween.
        if (hot_[read].flags & kDead) continue;
        if (write != read) {
            hot_[write] = hot_[read];
            position_[write] = position_[read];
            timing_[write] = timing_[read];
            // Points the slot at its record's new place: with records A, B (dead) and C, C moves
            // from 2 to 1. Dense indexes held from before the call are no longer valid.
            slots_[timing_[write].slot].dense = static_cast<std::uint32_t>(write);
        }
        ++write;
    }
    hot_.resize(write);
    position_.resize(write);
    timing_.resize(write);
    deadCount_ = 0;
}

// Answers whether the tween is still the same and untouched after the callback. On false, the
// callback killed or controlled it, and the caller must not carry on with its old state.
bool TweenManager::Fire(std::uint32_t slot, CallbackKind kind) {
    const Slot& s = slots_[slot];
    if (!s.callbacks) return true;
    // Holds the function while it runs, even if it kills its own tween.
    std::shared_ptr<Callbacks> keep = s.callbacks;
    const TweenCallback& call = keep->calls[static_cast<int>(kind)];
    if (!call) return true;
    // Copied before the call, because s may dangle once the callback makes slots_ grow.
    const std::uint32_t generation = s.generation;
    const std::uint32_t serial = s.serial;
    Invoke(call);
    return Same(slot, generation, serial);
}

// True means the operation was refused with a warning and the caller should stop.
bool TweenManager::NestedRefusal(std::uint32_t slot, const char* operation) const {
    if (slots_[slot].parent == kNone) return false;
    Debug::LogWarning(std::string("A tween inside a sequence is controlled through its sequence; ") + operation +
                      " was ignored");
    return true;
}

}  // namespace engine
