#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/world_context.hpp"
#include "engine/net/socket_io_client.hpp"
#include "lumenfox/gui/singleton.hpp"

namespace Lumenfox {

// Handlers of received socket events, a list per world (the current world's, the process
// default's on a thread without one); subscribing and unsubscribing are safe from any thread.
class SocketListenEvent {
public:
    using Handler = engine::SocketIoSocket::EventHandler;
    using Id = std::uint64_t;

    Id Subscribe(Handler handler);
    void Unsubscribe(Id id);
    std::vector<Handler> Handlers() const;
    std::size_t Count() const;

private:
    struct State {
        std::mutex mutex;
        std::vector<std::pair<Id, Handler>> handlers;
        Id next = 1;
    };
    engine::WorldLocal<State> state_;
};

// Opens one socket.io connection to the configured socket host before the first frame and routes
// the configured events to the OnListen handlers and to SocketListener (its first argument as
// text). On each connect the configured events are registered afresh, the previous registrations
// removed. An OnListen handler may call Connect(): the old connection's later handlers do not run.
class SocketManager : public Singleton<SocketManager> {
public:
    static engine::SocketIoManager* Core() { return core_->get(); }
    // The default namespace's socket, without joining it again (null without a connection). A
    // socket the server sent away stays away until the application connects it itself.
    static engine::SocketIoSocket* DefaultSocket() { return *core_ ? (*core_)->FindSocket("/") : nullptr; }
    static SocketListenEvent OnListen;

    // The address for a configured host: trimmed, then "socket.io/" after a final "/", else "/socket.io/".
    static std::string SocketAddress(const std::string& host);

    void Connect();
    // Emits the score text unchanged as the only argument of the event.
    void AddUser(const std::string& updateScoreEvent, const std::string& scoreData);

protected:
    void Start() override { Connect(); }
    void OnDestroy() override;

private:
    void OnConnected(engine::SocketIoSocket& socket);
    void AddEvents(engine::SocketIoSocket& socket);

    inline static engine::WorldLocal<std::unique_ptr<engine::SocketIoManager>> core_;
};

}  // namespace Lumenfox
