#include "engine/core/delayed_calls.hpp"

#include <algorithm>

#include "engine/core/lifecycle_hooks.hpp"
#include "engine/core/time.hpp"

namespace engine {

void DelayedCalls::Add(Component& owner, std::string name, float delaySeconds, float repeatSeconds,
                       std::function<void()> call) {
    // An empty function is dropped; a negative delay or repeat counts as 0, and a repeat of 0
    // means a single call.
    if (!call) return;
    double due = time_.timeAsDouble() + std::max(0.0f, delaySeconds);
    entries_.push_back({nextSerial_++, &owner, std::move(name), due, std::max(0.0f, repeatSeconds), std::move(call)});
}

void DelayedCalls::Cancel(const Component& owner, std::string_view name) {
    for (Entry& e : entries_) {
        if (e.owner == &owner && e.name == name) e.cancelled = true;
    }
}

void DelayedCalls::CancelAll(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.owner == &owner) e.cancelled = true;
    }
}

bool DelayedCalls::IsPending(const Component& owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.cancelled && e.owner == &owner && e.name == name;
    });
}

void DelayedCalls::Run() {
    const double now = time_.timeAsDouble();
    const std::uint64_t lastSerial = nextSerial_ - 1;
    // Due calls run in the order of their due time, ties in the order they were made.
    std::vector<std::pair<double, std::uint64_t>> order;
    for (const Entry& e : entries_) {
        if (!e.cancelled && e.serial <= lastSerial && e.due <= now) order.emplace_back(e.due, e.serial);
    }
    std::sort(order.begin(), order.end());
    for (const auto& [dueAt, serial] : order) {
        // Captured by copy under its own name: Clang before 16 cannot capture a structured binding.
        auto it = std::find_if(entries_.begin(), entries_.end(), [wanted = serial](const Entry& e) { return e.serial == wanted; });
        if (it == entries_.end() || it->cancelled) continue;
        std::function<void()> call = it->call;  // the entry may move while the call adds others
        Component* owner = it->owner;
        if (it->repeat > 0.0f) {
            it->due += it->repeat;
            if (it->due <= now) it->due = now + it->repeat;  // never run a backlog in one frame
        } else {
            it->cancelled = true;
        }
        LifecycleHooks::Contain(*owner, call);
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}  // namespace engine
