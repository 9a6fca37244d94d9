/*
 * Keeps the bus's tables in a shared state that subscriptions refer to only weakly, so a handle
 * dropped after the bus is gone does nothing. Insert appends an entry and returns the handle that
 * removes it, and Snapshot copies a table for a post to walk.
 */
#include "engine/bus/message_bus.hpp"

#include <algorithm>

#include "engine/core/world_context.hpp"

namespace engine {

MessageBus::MessageBus() : state_(std::make_shared<State>()) {}

MessageBus::~MessageBus() = default;

MessageBus& MessageBus::Default() {
    static WorldLocal<MessageBus> bus;
    return bus.get();
}

void MessageBus::Raise(int key) { RaiseTyped<>(key); }

Subscription MessageBus::Insert(const TableKey& table, std::shared_ptr<EntryBase> entry) {
    // Ids are not reused within a bus, so the handle finds its own slot even after earlier ones
    // were erased and positions shifted.
    const std::uint64_t id = state_->nextId++;
    state_->tables[table].push_back({id, std::move(entry)});
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, table, id] {
        auto state = weak.lock();
        if (!state) return;
        auto it = state->tables.find(table);
        if (it == state->tables.end()) return;
        auto& slots = it->second;
        auto slot = std::find_if(slots.begin(), slots.end(), [id](const Slot& s) { return s.id == id; });
        if (slot == slots.end()) return;
        // A post in progress holds a copy of the slot; the flag tells it not to call the entry.
        slot->entry->live = false;
        slots.erase(slot);
        // Dropping empty tables keeps keys that are no longer used from piling up.
        if (slots.empty()) state->tables.erase(it);
    });
}

std::vector<MessageBus::Slot> MessageBus::Snapshot(const TableKey& table) const {
    auto it = state_->tables.find(table);
    return it == state_->tables.end() ? std::vector<Slot>() : it->second;
}

std::size_t MessageBus::Count(const TableKey& table) const {
    auto it = state_->tables.find(table);
    return it == state_->tables.end() ? 0 : it->second.size();
}

}  // namespace engine
