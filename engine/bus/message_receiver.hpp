#pragma once

#include <memory>
#include <vector>

#include "engine/core/event.hpp"

namespace engine {

class MessageBus;

// A receiver of bus messages with no, one or two payloads of the given types: MessageReceiver<>,
// MessageReceiver<int>, MessageReceiver<std::string, int>. A class may derive from several. Its
// registrations end with it, so a destroyed receiver is never called (even mid-broadcast).
template <class... P>
class MessageReceiver {
public:
    MessageReceiver() = default;
    MessageReceiver(const MessageReceiver&) = delete;
    MessageReceiver& operator=(const MessageReceiver&) = delete;
    virtual ~MessageReceiver() = default;

    // Called for each message posted under an identifier this receiver is registered under.
    virtual void OnMessageReceived(int id, const P&... payloads) = 0;

private:
    friend class MessageBus;

    // One identifier on one bus; dropping the handle unregisters.
    struct Registration {
        std::weak_ptr<void> bus;
        int id;
        Subscription handle;
    };
    std::vector<Registration> registrations_;
};

}  // namespace engine
