#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lumenfox {

// Text callbacks per socket event. A callback is a handle: listening twice with the same handle
// keeps it once.
class SocketListener {
public:
    using Callback = std::shared_ptr<const std::function<void(const std::string&)>>;

    static Callback MakeCallback(std::function<void(const std::string&)> fn) {
        return std::make_shared<const std::function<void(const std::string&)>>(std::move(fn));
    }

    static void Listen(const std::string& eventName, Callback callback);
    // Calls the event's callbacks in the order they were added; an event nobody listens to is ignored.
    static void onListen(const std::string& eventName, const std::string& data);
    static void ActivateListener() {}
    // Forgets every callback (a new session, a test).
    static void Clear();

private:
    static std::map<std::string, std::vector<Callback>>& Listeners();
};

}  // namespace Lumenfox
