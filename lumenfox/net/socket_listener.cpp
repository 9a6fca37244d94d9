/*
 * Hands the text of a named socket event to the callbacks registered under that name, using one
 * table per world that Listen fills, onListen reads and Clear empties.
 */
#include "lumenfox/net/socket_listener.hpp"

#include <algorithm>

#include "engine/core/world_context.hpp"

namespace Lumenfox {

std::map<std::string, std::vector<SocketListener::Callback>>& SocketListener::Listeners() {
    static engine::WorldLocal<std::map<std::string, std::vector<Callback>>> listeners;
    return listeners.get();
}

void SocketListener::Listen(const std::string& eventName, Callback callback) {
    if (!callback) return;
    auto& list = Listeners()[eventName];
    // Handles are compared, not functions: two handles made separately from the same function are
    // both kept and both called.
    if (std::find(list.begin(), list.end(), callback) == list.end()) list.push_back(std::move(callback));
}

void SocketListener::onListen(const std::string& eventName, const std::string& data) {
    auto it = Listeners().find(eventName);
    if (it == Listeners().end()) return;
    auto callbacks = it->second;  // a callback may listen or clear while we call
    for (const auto& callback : callbacks) (*callback)(data);
}

void SocketListener::Clear() { Listeners().clear(); }

}  // namespace Lumenfox
