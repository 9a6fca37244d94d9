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

#include "engine/core/event.hpp"

namespace engine {

// Integer-keyed publish/subscribe in three families: no payload, one payload, two payloads. The
// families are separate tables, so key 5 without payload and key 5 with one payload never meet.
// Within a family a key carries one payload type, fixed by its first receiver and released when
// its last receiver goes; a receiver or a raise of another type is refused with an error line.
// Receivers run in subscription order; subscribing or unsubscribing during a raise is safe (a
// receiver added during a raise first hears the next one). Text literals are raised as std::string.
class MessageBus {
public:
    MessageBus();
    ~MessageBus();
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    // The process-wide bus that library code posts to.
    static MessageBus& Default();

    // Subscribes to a key of the no-payload family until the handle is dropped.
    [[nodiscard]] Subscription Subscribe(int key, std::function<void()> handler);
    // Subscribes to a key of the one- or two-payload family: Subscribe<int>(key, ...),
    // Subscribe<int, std::string>(key, ...). Empty handle when the key carries other types.
    template <class... P>
        requires(sizeof...(P) >= 1 && sizeof...(P) <= 2)
    [[nodiscard]] Subscription Subscribe(int key, std::function<void(const P&...)> handler);

    // Registers a handler under a receiver's identity instead of a handle; it stays until
    // RemoveReceiver. Registering the same receiver again under the same key replaces its handler.
    bool AddReceiver(int key, const void* receiver, std::function<void()> handler);
    // The same for the one- and two-payload families.
    template <class... P>
        requires(sizeof...(P) >= 1 && sizeof...(P) <= 2)
    bool AddReceiver(int key, const void* receiver, std::function<void(const P&...)> handler);
    // Removes a receiver's handler from a key of the no-payload family.
    void RemoveReceiver(int key, const void* receiver) { Remove(Packed(0, key), receiver); }
    // Removes a receiver's handler from a key of the family with these payload types.
    template <class... P>
        requires(sizeof...(P) >= 1 && sizeof...(P) <= 2)
    void RemoveReceiver(int key, const void* receiver) {
        Remove(Packed(sizeof...(P), key), receiver);
    }

    // Delivers a message without payload to the key's receivers.
    void Raise(int key);
    // Delivers one or two payloads; the family and types follow the arguments.
    template <class... A>
        requires(sizeof...(A) >= 1 && sizeof...(A) <= 2)
    void Raise(int key, A&&... payloads);

    // How many receivers listen to a key in the family with that many payloads (0, 1 or 2).
    std::size_t ReceiverCount(int key, std::size_t payloadCount = 0) const;

private:
    // Text literals travel as std::string so that raising "text" reaches std::string receivers.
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
        const void* receiver;  // null for handle subscriptions
        std::shared_ptr<EntryBase> entry;
    };
    struct Channel {
        std::type_index type{typeid(void)};
        std::string typeName;
        std::vector<Slot> slots;
    };
    struct State {
        std::unordered_map<std::uint64_t, Channel> channels;
        std::uint64_t nextId = 1;
    };

    static std::uint64_t Packed(std::size_t family, int key) {
        return (static_cast<std::uint64_t>(family) << 32) | static_cast<std::uint32_t>(key);
    }
    template <class... P>
    static std::type_index TypeOf() {
        return std::type_index(typeid(void (*)(P...)));
    }
    template <class... P>
    static std::string NameOf() {
        std::string out;
        ((out += (out.empty() ? "" : ", ") + Demangle(typeid(P).name())), ...);
        return out.empty() ? std::string("none") : out;
    }
    template <class T, class A>
    static decltype(auto) AsPayload(A&& value) {
        if constexpr (std::is_same_v<std::decay_t<A>, T>)
            return static_cast<const T&>(value);
        else
            return T(std::forward<A>(value));
    }

    static std::string Demangle(const char* mangled);
    static int KeyOf(std::uint64_t packed) { return static_cast<int>(static_cast<std::uint32_t>(packed)); }

    // Finds or creates the channel for a receiver of the given type; null (and an error line) on a
    // type clash.
    Channel* ChannelFor(std::uint64_t packed, std::type_index type, const std::string& typeName);
    std::uint64_t Insert(std::uint64_t packed, std::type_index type, const std::string& typeName,
                         const void* receiver, std::shared_ptr<EntryBase> entry);
    Subscription HandleFor(std::uint64_t packed, std::uint64_t id);
    void Remove(std::uint64_t packed, const void* receiver);
    // The live receivers of a key, copied so that handlers may change the table; empty (and an
    // error line) when the key carries other types.
    std::vector<Slot> Snapshot(std::uint64_t packed, std::type_index type, std::string (*typeName)()) const;

    template <class... P>
    void RaiseTyped(int key, const P&... payloads);

    std::shared_ptr<State> state_;
};

template <class... P>
    requires(sizeof...(P) >= 1 && sizeof...(P) <= 2)
Subscription MessageBus::Subscribe(int key, std::function<void(const P&...)> handler) {
    std::uint64_t packed = Packed(sizeof...(P), key);
    std::uint64_t id = Insert(packed, TypeOf<P...>(), NameOf<P...>(), nullptr,
                              std::make_shared<Entry<P...>>(std::move(handler)));
    return id ? HandleFor(packed, id) : Subscription();
}

template <class... P>
    requires(sizeof...(P) >= 1 && sizeof...(P) <= 2)
bool MessageBus::AddReceiver(int key, const void* receiver, std::function<void(const P&...)> handler) {
    return Insert(Packed(sizeof...(P), key), TypeOf<P...>(), NameOf<P...>(), receiver,
                  std::make_shared<Entry<P...>>(std::move(handler))) != 0;
}

template <class... A>
    requires(sizeof...(A) >= 1 && sizeof...(A) <= 2)
void MessageBus::Raise(int key, A&&... payloads) {
    RaiseTyped<Payload<A>...>(key, AsPayload<Payload<A>>(std::forward<A>(payloads))...);
}

template <class... P>
void MessageBus::RaiseTyped(int key, const P&... payloads) {
    std::vector<Slot> receivers = Snapshot(Packed(sizeof...(P), key), TypeOf<P...>(), &NameOf<P...>);
    for (const Slot& slot : receivers) {
        if (!slot.entry->live) continue;  // removed by an earlier receiver of this raise
        static_cast<Entry<P...>&>(*slot.entry).fn(payloads...);
    }
}

}  // namespace engine
