/*
 * Keeps the current world's socket.io connection and passes its configured events on. Connect
 * builds the connection and sets its callbacks; on each connect, OnConnected has AddEvents
 * register the configured names, first for the OnListen handlers, then for a forwarder to
 * SocketListener. The connection is static per-world state, so AddUser sends on whatever Connect
 * last made and logs an error when there is none.
 */
#include "lumenfox/net/socket_manager.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/net/json_text.hpp"
#include "lumenfox/net/config.hpp"
#include "lumenfox/net/socket_listener.hpp"

namespace Lumenfox {

SocketListenEvent SocketManager::OnListen;

SocketListenEvent::Id SocketListenEvent::Subscribe(Handler handler) {
    State& state = state_.get();
    std::lock_guard lock(state.mutex);
    state.handlers.emplace_back(state.next, std::move(handler));
    return state.next++;
}

void SocketListenEvent::Unsubscribe(Id id) {
    State& state = state_.get();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.handlers, [id](const auto& entry) { return entry.first == id; });
}

// Returns a copy, so handlers can be registered or run without holding the mutex. AddEvents gives
// these copies to the socket, so a later Subscribe or Unsubscribe shows there only at the next
// connect.
std::vector<SocketListenEvent::Handler> SocketListenEvent::Handlers() const {
    State& state = state_.get();
    std::lock_guard lock(state.mutex);
    std::vector<Handler> out;
    for (const auto& [id, handler] : state.handlers) out.push_back(handler);
    return out;
}

std::size_t SocketListenEvent::Count() const {
    State& state = state_.get();
    std::lock_guard lock(state.mutex);
    return state.handlers.size();
}

std::string SocketManager::SocketAddress(const std::string& host) {
    auto begin = host.find_first_not_of(" \t\r\n\f\v");
    // substr would throw at npos, so a blank host is made empty here and yields "/socket.io/"; "
    // host/ " yields "host/socket.io/".
    std::string trimmed = begin == std::string::npos ? std::string() : host.substr(begin, host.find_last_not_of(" \t\r\n\f\v") - begin + 1);
    return trimmed + (!trimmed.empty() && trimmed.back() == '/' ? "socket.io/" : "/socket.io/");
}

void SocketManager::Connect() {
    std::string address = SocketAddress(Config::SocketConfig().Host);
    // The old connection goes first, so a constructor that throws leaves none and DefaultSocket
    // returns null.
    core_->reset();
    try {
        *core_ = std::make_unique<engine::SocketIoManager>(address, world().Extension<engine::MainThreadQueue>().Poster());
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("ConnectedError: ") + e.what());
        return;
    }
    auto& socket = (*core_)->Socket();
    socket.onConnect = [this](engine::SocketIoSocket& s) { OnConnected(s); };
    socket.onDisconnect = [](engine::SocketIoSocket&, const std::string&) { engine::Debug::LogError("Disconnected"); };
    socket.onConnectError = [](engine::SocketIoSocket&, const nlohmann::json&) { engine::Debug::LogError("ConnectedError"); };
    socket.onUnknownPacket = [](engine::SocketIoSocket&, const std::string&, const std::string&) {
        engine::Debug::LogError("UnknownError");
    };
}

void SocketManager::OnConnected(engine::SocketIoSocket& socket) {
    engine::Debug::LogWarning("SocketConnected : " + socket.ToString());
    AddEvents(socket);
}

void SocketManager::AddEvents(engine::SocketIoSocket& socket) {
    for (const auto& name : Config::SocketConfig().SocketEvents) {
        // A reconnect registers again: the previous connect's registrations go first.
        socket.Off(name);
        for (auto& handler : OnListen.Handlers()) socket.On(name, handler);
        socket.On(name, [name](engine::SocketIoSocket&, const engine::SocketIoPacket&, const nlohmann::json& args) {
            std::string text;
            // A string goes on without JSON quotes, anything else as JSON text: ["hi", 2] gives
            // hi, [{"a":1}] gives {"a":1}, and no arguments give empty text.
            if (!args.empty()) text = args[0].is_string() ? args[0].get<std::string>() : engine::WriteJson(args[0], false);
            SocketListener::onListen(name, text);
        });
    }
}

void SocketManager::AddUser(const std::string& updateScoreEvent, const std::string& scoreData) {
    auto* socket = DefaultSocket();
    if (!socket) {
        engine::Debug::LogError("SocketManager: no connection to send " + updateScoreEvent + " on");
        return;
    }
    socket->Emit(updateScoreEvent, nlohmann::json::array({scoreData}));
}

void SocketManager::OnDestroy() {
    // The connection is shared through a static, so destroying a duplicate must not close the one
    // in use.
    if (!IsDuplicate()) core_->reset();
}

}  // namespace Lumenfox
