#include "engine/bus/message_bus.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/debug.hpp"

namespace engine {

namespace {
const char* FamilyName(std::size_t family) {
    switch (family) {
        case 0: return "no-payload";
        case 1: return "one-payload";
        default: return "two-payload";
    }
}
}  // namespace

MessageBus::MessageBus() : state_(std::make_shared<State>()) {}

MessageBus::~MessageBus() = default;

MessageBus& MessageBus::Default() {
    static MessageBus bus;
    return bus;
}

std::string MessageBus::Demangle(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : mangled;
    std::free(readable);
    // The standard string's full name helps nobody reading a log line.
    const std::string longString = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
    for (auto at = out.find(longString); at != std::string::npos; at = out.find(longString)) {
        out.replace(at, longString.size(), "std::string");
    }
    return out;
}

Subscription MessageBus::Subscribe(int key, std::function<void()> handler) {
    std::uint64_t packed = Packed(0, key);
    std::uint64_t id = Insert(packed, TypeOf<>(), NameOf<>(), nullptr, std::make_shared<Entry<>>(std::move(handler)));
    return id ? HandleFor(packed, id) : Subscription();
}

bool MessageBus::AddReceiver(int key, const void* receiver, std::function<void()> handler) {
    return Insert(Packed(0, key), TypeOf<>(), NameOf<>(), receiver, std::make_shared<Entry<>>(std::move(handler))) != 0;
}

void MessageBus::Raise(int key) { RaiseTyped<>(key); }

MessageBus::Channel* MessageBus::ChannelFor(std::uint64_t packed, std::type_index type, const std::string& typeName) {
    auto [it, created] = state_->channels.try_emplace(packed);
    Channel& channel = it->second;
    if (created || channel.slots.empty()) {
        channel.type = type;
        channel.typeName = typeName;
        return &channel;
    }
    if (channel.type != type) {
        Debug::LogError("Message bus: key " + std::to_string(KeyOf(packed)) + " of the " + FamilyName(packed >> 32) +
                        " family carries (" + channel.typeName + "); a receiver of (" + typeName + ") was refused");
        return nullptr;
    }
    return &channel;
}

std::uint64_t MessageBus::Insert(std::uint64_t packed, std::type_index type, const std::string& typeName,
                                 const void* receiver, std::shared_ptr<EntryBase> entry) {
    Channel* channel = ChannelFor(packed, type, typeName);
    if (!channel) return 0;
    if (receiver) {
        auto same = std::find_if(channel->slots.begin(), channel->slots.end(),
                                 [receiver](const Slot& s) { return s.receiver == receiver; });
        if (same != channel->slots.end()) {
            // Keeps its place in the order; a raise in progress skips the replaced handler and
            // the new one first hears the next raise.
            same->entry->live = false;
            same->entry = std::move(entry);
            return same->id;
        }
    }
    std::uint64_t id = state_->nextId++;
    channel->slots.push_back({id, receiver, std::move(entry)});
    return id;
}

Subscription MessageBus::HandleFor(std::uint64_t packed, std::uint64_t id) {
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, packed, id] {
        auto state = weak.lock();
        if (!state) return;
        auto it = state->channels.find(packed);
        if (it == state->channels.end()) return;
        auto& slots = it->second.slots;
        auto slot = std::find_if(slots.begin(), slots.end(), [id](const Slot& s) { return s.id == id; });
        if (slot == slots.end()) return;
        slot->entry->live = false;
        slots.erase(slot);
        if (slots.empty()) state->channels.erase(it);
    });
}

void MessageBus::Remove(std::uint64_t packed, const void* receiver) {
    if (!receiver) return;
    auto it = state_->channels.find(packed);
    if (it == state_->channels.end()) return;
    auto& slots = it->second.slots;
    for (Slot& slot : slots) {
        if (slot.receiver == receiver) slot.entry->live = false;
    }
    std::erase_if(slots, [receiver](const Slot& s) { return s.receiver == receiver; });
    if (slots.empty()) state_->channels.erase(it);
}

std::vector<MessageBus::Slot> MessageBus::Snapshot(std::uint64_t packed, std::type_index type,
                                                   std::string (*typeName)()) const {
    auto it = state_->channels.find(packed);
    if (it == state_->channels.end() || it->second.slots.empty()) return {};
    if (it->second.type != type) {
        Debug::LogError("Message bus: key " + std::to_string(KeyOf(packed)) + " of the " + FamilyName(packed >> 32) +
                        " family carries (" + it->second.typeName + "), not (" + typeName() +
                        "); the message was not delivered");
        return {};
    }
    return it->second.slots;
}

std::size_t MessageBus::ReceiverCount(int key, std::size_t payloadCount) const {
    auto it = state_->channels.find(Packed(payloadCount, key));
    return it == state_->channels.end() ? 0 : it->second.slots.size();
}

}  // namespace engine
