#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/bus/message_receiver.hpp"
#include "engine/core/event.hpp"

namespace engine {

// Integer-keyed publish/subscribe in three families: no payload, one payload, two payloads. Each
// family holds one table per payload type list, so key 5 without payload, key 5 with an int and key
// 5 with a text are three separate tables; a post reaches only the table of its own types.
// Receivers run in registration order. Registering or unregistering during a post is safe: a
// receiver removed by an earlier one is not called, one added first hears the next post. An
// exception thrown by a receiver leaves the post (the receivers after it are not called).
// Text literals are posted as std::string.
class MessageBus {
public:
    MessageBus();
    ~MessageBus();
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    // The current world's bus that library code posts to (the process default's without a world).
    static MessageBus& Default();

    // Subscribes a function to a key until the handle is dropped: Subscribe(key, fn) for no
    // payload, Subscribe<int>(key, fn), Subscribe<std::string, int>(key, fn) for payloads.
    template <class... P>
        requires(sizeof...(P) <= 2)
    [[nodiscard]] Subscription Subscribe(int key, std::type_identity_t<std::function<void(const P&...)>> handler);

    // Registers a receiver under a key of the table of its types (an object that receives several
    // families passes the base it means); a second registration under the same key is ignored. It stays registered until RemoveReceiver or its destruction.
    template <class... P>
        requires(sizeof...(P) <= 2)
    void AddReceiver(int key, MessageReceiver<P...>& receiver);
    // Unregisters a receiver from a key; nothing when it is not registered there.
    template <class... P>
        requires(sizeof...(P) <= 2)
    void RemoveReceiver(int key, MessageReceiver<P...>& receiver);

    // Posts a message without payload to the key's no-payload receivers.
    void Raise(int key);
    // Posts one or two payloads; the family and the table follow the argument types.
    template <class... A>
        requires(sizeof...(A) >= 1 && sizeof...(A) <= 2)
    void Raise(int key, A&&... payloads);

    // How many receivers and subscriptions listen to a key in the table of these payload types.
    template <class... P>
    std::size_t ReceiverCount(int key) const;

private:
    // Text literals travel as std::string so that posting "text" reaches std::string receivers.
    template <class A>
    using Payload = std::conditional_t<std::is_same_v<std::decay_t<A>, const char*> ||
                                           std::is_same_v<std::decay_t<A>, char*>,
                                       std::string, std::decay_t<A>>;

    struct EntryBase {
        virtual ~EntryBase() = default;
        bool live = true;
    };
    template <class... P>
    struct Entry final : EntryBase {
        explicit Entry(std::function<void(const P&...)> f) : fn(std::move(f)) {}
        std::function<void(const P&...)> fn;
    };
    struct Slot {
        std::uint64_t id;
        std::shared_ptr<EntryBase> entry;
    };
    struct TableKey {
        std::type_index types;
        int key;
        friend bool operator==(const TableKey&, const TableKey&) = default;
    };
    struct TableKeyHash {
        std::size_t operator()(const TableKey& k) const noexcept {
            return k.types.hash_code() * 1000003u ^ std::hash<int>()(k.key);
        }
    };
    struct State {
        std::unordered_map<TableKey, std::vector<Slot>, TableKeyHash> tables;
        std::uint64_t nextId = 1;
    };

    template <class... P>
    static TableKey KeyOf(int key) {
        return {std::type_index(typeid(void (*)(P...))), key};
    }

    // Adds an entry to a table and returns the handle that removes it.
    Subscription Insert(const TableKey& table, std::shared_ptr<EntryBase> entry);
    // The table's entries, copied so that receivers may change the table while a post runs.
    std::vector<Slot> Snapshot(const TableKey& table) const;
    std::size_t Count(const TableKey& table) const;

    template <class... P>
    void RaiseTyped(int key, const P&... payloads) const;

    std::shared_ptr<State> state_;
};

template <class... P>
    requires(sizeof...(P) <= 2)
Subscription MessageBus::Subscribe(int key, std::type_identity_t<std::function<void(const P&...)>> handler) {
    if (!handler) return Subscription();
    return Insert(KeyOf<P...>(key), std::make_shared<Entry<P...>>(std::move(handler)));
}

template <class... P>
    requires(sizeof...(P) <= 2)
void MessageBus::AddReceiver(int key, MessageReceiver<P...>& receiver) {
    auto& registrations = receiver.registrations_;
    // Registrations on buses that are gone are dead weight.
    std::erase_if(registrations, [](const auto& r) { return r.bus.expired(); });
    for (const auto& r : registrations) {
        if (r.id == key && r.bus.lock() == state_) return;
    }
    MessageReceiver<P...>* target = &receiver;
    Subscription handle = Insert(KeyOf<P...>(key), std::make_shared<Entry<P...>>([target, key](const P&... payloads) {
                                     target->OnMessageReceived(key, payloads...);
                                 }));
    registrations.push_back({std::weak_ptr<void>(state_), key, std::move(handle)});
}

template <class... P>
    requires(sizeof...(P) <= 2)
void MessageBus::RemoveReceiver(int key, MessageReceiver<P...>& receiver) {
    // Erasing the registration drops its handle, which takes the entry off the table.
    std::erase_if(receiver.registrations_, [&](const auto& r) {
        auto bus = r.bus.lock();
        return !bus || (r.id == key && bus == state_);
    });
}

template <class... A>
    requires(sizeof...(A) >= 1 && sizeof...(A) <= 2)
void MessageBus::Raise(int key, A&&... payloads) {
    RaiseTyped<Payload<A>...>(key, static_cast<const Payload<A>&>(Payload<A>(std::forward<A>(payloads)))...);
}

template <class... P>
void MessageBus::RaiseTyped(int key, const P&... payloads) const {
    const std::vector<Slot> receivers = Snapshot(KeyOf<P...>(key));
    for (const Slot& slot : receivers) {
        if (!slot.entry->live) continue;  // removed by an earlier receiver of this post
        static_cast<const Entry<P...>&>(*slot.entry).fn(payloads...);
    }
}

template <class... P>
std::size_t MessageBus::ReceiverCount(int key) const {
    return Count(KeyOf<Payload<P>...>(key));
}

}  // namespace engine
