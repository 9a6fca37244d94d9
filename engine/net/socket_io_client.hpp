#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/socket_io_packet.hpp"

namespace engine {

class SocketIoManager;

// Runs a call on the main thread (a MainThreadQueue's Post or Poster, say).
using MainThreadPoster = std::function<void(std::function<void()>)>;

// How a manager connects and reconnects; the reconnection defaults are the reference client's.
struct SocketIoOptions {
    bool reconnection = true;
    // Attempts before giving up; negative for no limit.
    int reconnectionAttempts = -1;
    std::chrono::milliseconds reconnectionDelay{1000};
    std::chrono::milliseconds reconnectionDelayMax{5000};
    double randomizationFactor = 0.5;
    // Time allowed for the connection and the Engine.IO handshake.
    std::chrono::milliseconds timeout{20000};
    // Query parameters added to the handshake address.
    std::map<std::string, std::string> query;
    // Extra HTTP headers of the WebSocket handshake. A name that is not an HTTP token, or a value
    // with a line break or another control character, is refused when the manager is made.
    std::map<std::string, std::string> extraHeaders;
    // The largest frame taken from the server. A larger one ends the connection ("transport
    // error") once onUnknownPacket has said so; the server's own limit for what it takes is the
    // handshake's maxPayload, which emits are held to.
    std::size_t maxFrameBytes = 16 * 1024 * 1024;
    // A PEM file of CAs trusted besides the system's for wss addresses; peers are always verified.
    std::string extraCaFile;
};

// Jittered exponential backoff: delay * 2^attempt, spread by +-factor, capped at the maximum.
class SocketIoBackoff {
public:
    SocketIoBackoff(std::chrono::milliseconds min, std::chrono::milliseconds max, double jitter, std::uint32_t seed = std::random_device{}());
    // The wait before the next attempt; each call counts one attempt.
    std::chrono::milliseconds Next();
    void Reset() { attempts_ = 0; }
    int attempts() const { return attempts_; }

private:
    double min_, max_, jitter_;
    int attempts_ = 0;
    std::mt19937 random_;
};

// One namespace of a manager's connection. Lives on the main thread: handlers run there, in the
// order the packets arrived, and every call is made there.
class SocketIoSocket {
public:
    using EventHandler = std::function<void(SocketIoSocket&, const SocketIoPacket&, const nlohmann::json& args)>;
    using AckCallback = std::function<void(const nlohmann::json& args)>;
    // Why an acknowledgement will not come: the disconnect's reason ("transport close", "ping
    // timeout", "io client disconnect", ...), "operation has timed out", "socket has been
    // disconnected" (an emit on a socket that is not joined) or the server's message limit.
    using AckFailure = std::function<void(const std::string& reason)>;
    using HandlerId = std::uint64_t;

    const std::string& nsp() const { return nsp_; }
    bool connected() const { return connected_; }
    // The session id the server gave this namespace; empty while not connected.
    const std::string& id() const { return id_; }
    // "Socket <namespace> <id>" (or "disconnected").
    std::string ToString() const;

    // Handlers of a named event, called with the event's arguments (an array, name removed).
    HandlerId On(const std::string& event, EventHandler handler);
    void Off(const std::string& event, HandlerId id);
    void Off(const std::string& event);
    // Sends an event with its arguments; with an acknowledgement callback the server's answer
    // reaches it, or else `failed` says why it will not (each acknowledgement ends one way, once).
    // With a timeout, an answer not come by then fails with "operation has timed out". Emits made
    // while disconnected are sent once connected. Binary values (nlohmann::json::binary) anywhere
    // in the arguments go as binary attachments; received ones arrive as binary values.
    void Emit(const std::string& event, nlohmann::json args = nlohmann::json::array(), AckCallback ack = {}, AckFailure failed = {},
              std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // Answers an event the server sent with an acknowledgement id (packet.id); others need none.
    void Ack(const SocketIoPacket& packet, nlohmann::json args = nlohmann::json::array());
    // Leaves the namespace (the manager's connection stays for other namespaces).
    void Disconnect();

    std::function<void(SocketIoSocket&)> onConnect;
    // With the reason: "io server disconnect", "io client disconnect", "transport close",
    // "transport error", "ping timeout", "parse error" (the server broke the protocol; the frame
    // and why went to onUnknownPacket first).
    // Any handler may close the manager or destroy it; nothing of this socket is touched after.
    std::function<void(SocketIoSocket&, const std::string& reason)> onDisconnect;
    // The server's refusal (an object with "message"), or a failure to reach it.
    std::function<void(SocketIoSocket&, const nlohmann::json& error)> onConnectError;
    // A frame that is not a packet this client reads, with the reason.
    std::function<void(SocketIoSocket&, const std::string& frame, const std::string& error)> onUnknownPacket;
    // An emit that could not go (larger than the server takes), with why.
    std::function<void(SocketIoSocket&, const std::string& error)> onError;

private:
    friend class SocketIoManager;
    SocketIoSocket(SocketIoManager& manager, std::string nsp) : manager_(manager), nsp_(std::move(nsp)) {}

    void Deliver(const SocketIoPacket& packet);
    // The namespace was left or lost: reports it when it was connected, then fails the
    // acknowledgements that will not come.
    void Disconnected(bool wasConnected, const std::string& reason, const std::vector<std::uint64_t>& failedAcks);
    void FailAcks(const std::vector<std::uint64_t>& ids, const std::string& reason);

    SocketIoManager& manager_;
    std::string nsp_;
    std::string id_;
    bool connected_ = false;
    std::map<std::string, std::vector<std::pair<HandlerId, EventHandler>>> handlers_;
    std::map<std::uint64_t, std::pair<AckCallback, AckFailure>> acks_;
    std::uint64_t nextAckId_ = 0;
    HandlerId nextHandlerId_ = 1;
};

// A connection to a socket.io 4 server (Engine.IO v4 over Boost.Beast's WebSocket, ws or wss)
// with its namespaces. The network work runs on a thread of its own; everything it reports is
// posted to the main thread. A deliberate Close does not reconnect; a lost connection does, with
// the reference client's jittered backoff.
//
// wss has the web transport's trust rule (OpenSSL; a refused certificate is named by OpenSSL's
// verify result, and the name check is OpenSSL's own). TCP_NODELAY is set and each message goes
// as one frame. The address (no space or control character) and the extra headers are checked
// when the manager is made. The server's handshake is held to a pingInterval and pingTimeout of
// 1 ms to a day (else a connect error), and the ping deadline they set is kept; its maxPayload
// bounds what is sent (a larger emit is not sent: onError, and its acknowledgement fails).
// Frames over maxFrameBytes and protocol errors (a CONNECT without a sid, a CONNECT_ERROR on a
// connected namespace, a text frame while binary attachments are due, placeholders not numbering
// the attachments) are told to onUnknownPacket, then the connection ends ("transport error",
// "parse error"). Handlers may close or destroy the manager: a report stops at the handler that
// destroyed it (the life token is not held through calls).
class SocketIoManager {
public:
    // url: "http(s)://host:port/path/" or "ws(s)://..."; the path is the server's Engine.IO path
    // ("/socket.io/" when empty).
    SocketIoManager(std::string url, MainThreadPoster post, SocketIoOptions options = {});
    // Returns promptly even while connecting or waiting to reconnect.
    ~SocketIoManager();
    SocketIoManager(const SocketIoManager&) = delete;
    SocketIoManager& operator=(const SocketIoManager&) = delete;

    // The socket of a namespace, made and connected on first use (auth is sent with its connect).
    SocketIoSocket& Socket(const std::string& nsp = "/", nlohmann::json auth = nullptr);
    SocketIoSocket* FindSocket(const std::string& nsp);
    // Opens the connection (done by Socket too); after Close it opens it again.
    void Open();
    // Leaves every namespace and closes the connection; no reconnection follows.
    void Close();

    const std::string& url() const { return url_; }
    // Whether the Engine.IO connection is up (as last reported to the main thread).
    bool open() const { return open_; }

    // Before each reconnection attempt, with its number (1, 2, ...) and the wait that preceded it.
    std::function<void(int attempt, std::chrono::milliseconds delay)> onReconnectAttempt;
    // After a reconnection succeeded, with the number of attempts it took.
    std::function<void(int attempts)> onReconnect;
    std::function<void()> onReconnectFailed;

private:
    friend class SocketIoSocket;
    struct Network;
    void SendPacket(SocketIoPacket packet, std::optional<std::chrono::milliseconds> ackTimeout = std::nullopt);
    void Report(std::function<void(SocketIoManager&)> call);

    std::string url_;
    MainThreadPoster post_;
    std::map<std::string, std::unique_ptr<SocketIoSocket>> sockets_;
    bool open_ = false;
    // The main-thread side's life: reports posted after the manager is gone are dropped, and a
    // handler that destroyed the manager is the last thing a report runs.
    std::shared_ptr<SocketIoManager*> self_;
    std::unique_ptr<Network> network_;
};

}  // namespace engine
