#pragma once

#include <functional>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/net/json_text.hpp"
#include "lumenfox/net/data_converter.hpp"
#include "lumenfox/net/socket_manager.hpp"

namespace Lumenfox {

// Sends an object as the JSON text of one event argument.
class SocketEmitter {
public:
    using AckCallback = std::function<void(const std::string&)>;

    // With an acknowledgement callback the event asks for one, and the callback gets the
    // acknowledgement's arguments as JSON text (an array); one that will not come (the connection
    // was lost first) is an error line naming the event and the reason.
    template <class T>
    static void Emit(const std::string& a_EventName, const T& a_Data, AckCallback a_AckCallback = {}) {
        auto* socket = SocketManager::DefaultSocket();
        if (!socket) {
            engine::Debug::LogError("SocketEmitter: no connection to send " + a_EventName + " on");
            return;
        }
        nlohmann::json args = nlohmann::json::array({DataConverter::SerializeObject(a_Data)});
        engine::SocketIoSocket::AckCallback ack;
        engine::SocketIoSocket::AckFailure failed;
        if (a_AckCallback) {
            ack = [a_AckCallback](const nlohmann::json& reply) { a_AckCallback(engine::WriteJson(reply, false)); };
            failed = [a_EventName](const std::string& reason) {
                engine::Debug::LogError("SocketEmitter: no acknowledgement of " + a_EventName + ": " + reason);
            };
        }
        socket->Emit(a_EventName, std::move(args), std::move(ack), std::move(failed));
    }
};

}  // namespace Lumenfox
