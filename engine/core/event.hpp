#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Keeps a subscription alive; unsubscribes when destroyed or reset. Outliving the event is safe.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (cancel_) std::exchange(cancel_, nullptr)();
    }
    bool Active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

// A multicast event. Handlers run in subscription order; subscribing or unsubscribing from inside
// a handler is safe (a handler added during a raise first runs on the next raise).
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        std::uint64_t id = state_->nextId++;
        state_->slots.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) {
                std::erase_if(state->slots, [id](const Slot& s) { return s.id == id; });
            }
        });
    }

    void Invoke(Args... args) const {
        // Snapshot the handlers so that changes made by a handler do not disturb this raise.
        std::vector<Slot> snapshot = state_->slots;
        for (const Slot& slot : snapshot) {
            if (!Contains(slot.id)) continue;  // unsubscribed by an earlier handler
            (*slot.handler)(args...);
        }
    }

    std::size_t HandlerCount() const { return state_->slots.size(); }
    void Clear() { state_->slots.clear(); }

private:
    struct Slot {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        std::vector<Slot> slots;
        std::uint64_t nextId = 1;
    };

    bool Contains(std::uint64_t id) const {
        return std::any_of(state_->slots.begin(), state_->slots.end(),
                           [id](const Slot& s) { return s.id == id; });
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine
