/*
 * Runs a Socket.IO client over one WebSocket, with the protocol on a network thread and the user's
 * callbacks wherever the supplied poster runs them. Calls on a socket or manager are posted to the
 * io context, where Network tracks namespaces, retries and deadlines, and a Link does the actual
 * input and output. Results travel back through report, which posts a closure that finds the
 * socket by namespace and updates it. Each connection attempt has a generation number, and
 * callbacks carrying an old one are ignored. Emits made before a namespace is connected wait in
 * its buffer.
 */
#include "engine/net/socket_io_client.hpp"

#include <atomic>
#include <cmath>
#include <deque>
#include <optional>
#include <stdexcept>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/net/json_text.hpp"
#include "engine/net/web_request.hpp"

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// ---------------------------------------------------------------------------------------------
// Backoff

SocketIoBackoff::SocketIoBackoff(std::chrono::milliseconds min, std::chrono::milliseconds max, double jitter, std::uint32_t seed)
    : min_(static_cast<double>(min.count())), max_(static_cast<double>(max.count())), jitter_(jitter), random_(seed) {}

std::chrono::milliseconds SocketIoBackoff::Next() {
    // As the reference client: min * 2^attempts, moved by up to jitter of itself either way.
    double ms = min_ * std::pow(2.0, std::min(attempts_, 30));
    // Counted before the cap and jitter, so attempts() read after Next() is the number of the
    // retry being scheduled, starting at 1. The exponent stops growing at 30.
    ++attempts_;
    if (jitter_ > 0) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        double rand = unit(random_);
        // One random draw picks both size and direction. With min 1000, two earlier attempts and
        // jitter 0.5, ms is 4000: a draw of 0.25 gives a deviation of 500 and an even digit 2, so
        // 3500; a draw of 0.75 gives 1500 and an odd digit 7, so 5500.
        double deviation = std::floor(rand * jitter_ * ms);
        ms = (static_cast<int>(std::floor(rand * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    // The cap comes after the jitter, so no delay exceeds the maximum: with a maximum of 5000, the
    // 5500 above becomes 5000.
    ms = std::min(ms, max_);
    return std::chrono::milliseconds(static_cast<long long>(std::max(0.0, ms)));
}

// ---------------------------------------------------------------------------------------------
// The network side: everything below runs on the manager's own thread.

namespace {

struct ParsedUrl {
    bool secure = false;
    std::string host;
    std::string port;
    std::string target;
};

// Splits the address by hand into what the resolver and the WebSocket handshake need, and throws
// std::invalid_argument when the scheme or host is unusable. The scheme is compared in lower case,
// and it alone decides between TLS and plain TCP.
ParsedUrl ParseUrl(const std::string& url, const SocketIoOptions& options) {
    ParsedUrl out;
    std::string rest;
    auto scheme = url.find("://");
    if (scheme == std::string::npos) throw std::invalid_argument("Socket address without a scheme: " + url);
    std::string name = url.substr(0, scheme);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "https" || name == "wss") out.secure = true;
    else if (name != "http" && name != "ws") throw std::invalid_argument("Socket address with an unknown scheme: " + url);
    rest = url.substr(scheme + 3);
    // The host ends at a slash or a question mark, so an address with a query but no path still
    // works: the path is then empty and gets the default below.
    auto slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? std::string() : rest.substr(slash);
    if (authority.empty()) throw std::invalid_argument("Socket address without a host: " + url);
    // A bracketed host contains colons of its own, so the port is looked for only after the
    // closing bracket, and the brackets are left out of the host.
    if (authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) throw std::invalid_argument("Socket address with a broken host: " + url);
        out.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') out.port = authority.substr(close + 2);
    } else if (auto colon = authority.rfind(':'); colon != std::string::npos) {
        out.host = authority.substr(0, colon);
        out.port = authority.substr(colon + 1);
    } else {
        out.host = authority;
    }
    if (out.port.empty()) out.port = out.secure ? "443" : "80";
    std::string query;
    if (auto q = path.find('?'); q != std::string::npos) {
        query = path.substr(q + 1);
        path = path.substr(0, q);
    }
    if (path.empty() || path == "/") path = "/socket.io/";
    // The protocol parameters come first, then the address's own query as written, then the
    // options' pairs, form-encoded. A path of /chat?x=1 becomes
    // /chat?EIO=4&transport=websocket&x=1.
    out.target = path + "?EIO=4&transport=websocket";
    if (!query.empty()) out.target += "&" + query;
    for (const auto& [k, v] : options.query) out.target += "&" + UrlEncodeFormValue(k) + "=" + UrlEncodeFormValue(v);
    return out;
}

}  // namespace

// State of the network side. Once the constructor has started the thread, the connection and
// namespace fields are touched only by handlers running on it, which is why they have no lock;
// other threads go through Post.
struct SocketIoManager::Network {
    // A live WebSocket connection of either kind; kept by its pending operations.
    struct Connection {
        virtual ~Connection() = default;
        virtual void Start() = 0;
        virtual void Write(std::string text) = 0;
        virtual void CloseGracefully() = 0;
        virtual void Kill() = 0;
    };
    template <class Ws> struct Link;

    struct Namespace {
        nlohmann::json auth;
        // Survives a lost connection, so that the next handshake joins the namespace again.
        // Leaving, a server disconnect or a refused connect clears it.
        bool wanted = false;
        bool connected = false;
        bool connectSent = false;  // a connect packet is out and not yet answered
        std::vector<std::string> buffer;  // emits waiting for the namespace to connect
    };

    // The io context is declared first so it goes last, after the objects its handlers hold.
    asio::io_context ioc;
    // Keeps ioc.run() from returning while nothing is pending, for instance before the first
    // namespace is joined.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    asio::ssl::context ssl{asio::ssl::context::tls_client};
    ParsedUrl url;
    SocketIoOptions options;
    // Hands a call over to the main thread; set by the manager's constructor before anything is
    // posted here.
    std::function<void(std::function<void(SocketIoManager&)>)> report;

    std::shared_ptr<Connection> connection;
    // Number of the current connection attempt. Links and timers remember the value they started
    // with, and a mismatch means their news is out of date.
    std::uint64_t generation = 0;
    // True from the start of an attempt until the server's handshake packet is accepted;
    // engineOpen takes over from there.
    bool connecting = false;
    bool engineOpen = false;
    // Set when the connection is closed on purpose, and keeps losses and timers from starting a
    // retry until Open() clears it.
    bool deliberate = false;
    // True from the first scheduled retry until a handshake succeeds, the attempts run out or the
    // connection is closed on purpose. It spans both the waits and the attempts themselves.
    bool reconnecting = false;
    SocketIoBackoff backoff;
    asio::steady_timer reconnectTimer{ioc};
    asio::steady_timer pingTimer{ioc};
    asio::steady_timer handshakeTimer{ioc};
    std::chrono::milliseconds pingInterval{25000}, pingTimeout{20000};
    std::map<std::string, Namespace> namespaces;
    std::string caError;  // why the extra CA file could not be used, if it could not
    // Binary frames still expected for the packet text held in pendingBinary.
    int attachmentsLeft = 0;
    std::string pendingBinary;

    // The backoff reads the options member because opts has already been moved from; this relies
    // on options being declared before backoff. The thread starts last, when all members exist.
    Network(ParsedUrl parsed, SocketIoOptions opts)
        : url(std::move(parsed)),
          options(std::move(opts)),
          backoff(options.reconnectionDelay, options.reconnectionDelayMax, options.randomizationFactor) {
        ssl.set_default_verify_paths();
        ssl.set_verify_mode(asio::ssl::verify_peer);
        if (!options.extraCaFile.empty()) {
            boost::system::error_code ec;
            ssl.load_verify_file(options.extraCaFile, ec);
            // Kept rather than thrown, so that the failure reaches the sockets as a connect error
            // when a TLS connection is tried. Plain connections are not affected.
            if (ec) caError = "Cannot read the trusted CA file " + options.extraCaFile;
        }
        work.emplace(asio::make_work_guard(ioc));
        thread = std::thread([this] { ioc.run(); });
    }

    // Stopping the context abandons queued handlers and open connections without a closing
    // handshake. The join has to come before the fields are destroyed, since a handler may still
    // be using them.
    void Stop() {
        work.reset();
        ioc.stop();
        if (thread.joinable()) thread.join();
    }

    void Post(std::function<void()> call) { asio::post(ioc, std::move(call)); }

    // --- connection life

    void Open() {
        deliberate = false;
        // Only one attempt or retry cycle runs at a time; whoever asks meanwhile is served by its
        // handshake.
        if (connection || connecting || reconnecting) return;
        Connect();
    }

    void Connect();

    // Takes the server's first packet, which carries the ping timings, and turns the attempt into
    // an open connection. A missing or mistyped field throws and counts as a failed attempt, so it
    // is retried like any other.
    void OnHandshake(std::uint64_t gen, const std::string& data) {
        if (gen != generation) return;
        handshakeTimer.cancel();
        nlohmann::json open;
        try {
            open = ParseJson<nlohmann::json>(data);
            pingInterval = std::chrono::milliseconds(open.at("pingInterval").get<long long>());
            pingTimeout = std::chrono::milliseconds(open.at("pingTimeout").get<long long>());
        } catch (const std::exception& e) {
            Fail(gen, std::string("Bad handshake: ") + e.what(), false);
            return;
        }
        connecting = false;
        engineOpen = true;
        bool wasReconnecting = reconnecting;
        // Read before Reset() sets it back to zero, because onReconnect is told how many attempts
        // it took.
        int attempts = backoff.attempts();
        reconnecting = false;
        backoff.Reset();
        report([wasReconnecting, attempts](SocketIoManager& m) {
            m.open_ = true;
            if (wasReconnecting && m.onReconnect) m.onReconnect(attempts);
        });
        for (auto& [nsp, ns] : namespaces) {
            // The flag may be left over from a connection that dropped before the answer came;
            // left set, it would make JoinNamespace believe a connect packet is still on its way.
            ns.connectSent = false;
            if (ns.wanted) SendConnect(nsp, ns);
        }
        ArmPing();
    }

    // The namespace counts as connected only when the server answers in OnMessage. Credentials
    // that are not a JSON object are left out of the packet.
    void SendConnect(const std::string& nsp, Namespace& ns) {
        ns.connectSent = true;
        SocketIoPacket p;
        p.type = SocketIoPacketType::Connect;
        p.nsp = nsp;
        if (ns.auth.is_object()) p.data = ns.auth;
        Write("4" + EncodeSocketIoPacket(p));
    }

    void ArmPing() {
        // The server does the pinging, so silence longer than one interval plus the grace time
        // means the connection is gone: 25000 + 20000 ms is 45 seconds until the handshake brings
        // other values. Setting a new expiry cancels the previous wait.
        pingTimer.expires_after(pingInterval + pingTimeout);
        std::uint64_t gen = generation;
        pingTimer.async_wait([this, gen](boost::system::error_code ec) {
            if (!ec && gen == generation) Lost(gen, "ping timeout");
        });
    }

    void Write(std::string text) {
        if (connection) connection->Write(std::move(text));
    }

    // Entry point for each message a link reads: attachments are skipped first, then the Engine.IO
    // layer is decoded, and Message packets go on to OnMessage.
    void OnFrame(std::uint64_t gen, std::string text, bool binary) {
        if (gen != generation) return;
        if (binary || attachmentsLeft > 0) {
            // Attachments of a binary packet; read past them so the stream stays in step.
            if (attachmentsLeft > 0 && --attachmentsLeft == 0)
                Unknown("/", pendingBinary, "Binary packets are not supported");
            return;
        }
        EngineIoPacket packet;
        try {
            packet = ParseEngineIoPacket(text);
        } catch (const SocketIoParseError& e) {
            Unknown("/", text, e.what());
            return;
        }
        // Until the handshake, other packets are reported but do not end the attempt; the
        // handshake deadline does that if the right one never comes.
        if (!engineOpen) {
            if (packet.type == EngineIoPacketType::Open) OnHandshake(gen, packet.data);
            else Unknown("/", text, "Expected the Engine.IO handshake");
            return;
        }
        switch (packet.type) {
            case EngineIoPacketType::Ping:
                // The pong returns the ping's data, and each ping restarts the deadline.
                Write(EncodeEngineIoPacket(EngineIoPacketType::Pong, packet.data));
                ArmPing();
                break;
            case EngineIoPacketType::Message: OnMessage(packet.data); break;
            case EngineIoPacketType::Close: Lost(gen, "transport close"); break;
            case EngineIoPacketType::Noop:
            case EngineIoPacketType::Pong: break;
            default: Unknown("/", text, "Unexpected Engine.IO packet");
        }
    }

    // Updates the namespace's state here, then passes the packet to the main thread, where Deliver
    // calls the user's handlers. Cases that return early are not delivered.
    void OnMessage(const std::string& text) {
        SocketIoPacket packet;
        try {
            packet = ParseSocketIoPacket(text);
        } catch (const SocketIoParseError& e) {
            Unknown("/", text, e.what());
            return;
        }
        auto it = namespaces.find(packet.nsp);
        switch (packet.type) {
            case SocketIoPacketType::Connect: {
                // An answer for a namespace that has been left in the meantime is dropped, so its
                // socket never reports a connection.
                if (it == namespaces.end() || !it->second.wanted) return;
                it->second.connected = true;
                it->second.connectSent = false;
                // Emits held back go out in the order they were made. New ones cannot overtake
                // them, because Send runs on this same thread.
                for (auto& queued : it->second.buffer) Write(std::move(queued));
                it->second.buffer.clear();
                break;
            }
            case SocketIoPacketType::Disconnect:
                if (it != namespaces.end()) {
                    it->second.connected = false;
                    it->second.wanted = false;  // the server sent us away: no reconnection
                }
                CloseIfIdle();
                break;
            case SocketIoPacketType::ConnectError:
                // A refused namespace is not tried again by itself, while the connection stays up
                // for the others.
                if (it != namespaces.end()) it->second.wanted = it->second.connectSent = false;
                break;
            case SocketIoPacketType::BinaryEvent:
            case SocketIoPacketType::BinaryAck:
                // The report waits for the attachments: with two announced, OnFrame swallows the
                // next two frames and reports this text after the second. With none announced it
                // is reported at once.
                attachmentsLeft = packet.attachments;
                pendingBinary = text;
                if (attachmentsLeft == 0) Unknown(packet.nsp, text, "Binary packets are not supported");
                return;
            default: break;
        }
        report([packet = std::move(packet)](SocketIoManager& m) mutable {
            if (auto* socket = m.FindSocket(packet.nsp)) socket->Deliver(packet);
        });
    }

    // Gives the frame to the namespace's socket or, if there is none, to the first socket, so that
    // frames without a known namespace can still be seen.
    void Unknown(const std::string& nsp, const std::string& frame, const std::string& error) {
        report([nsp, frame, error](SocketIoManager& m) {
            SocketIoSocket* socket = m.FindSocket(nsp);
            if (!socket && !m.sockets_.empty()) socket = m.sockets_.begin()->second.get();
            if (socket && socket->onUnknownPacket) socket->onUnknownPacket(*socket, frame, error);
        });
    }

    // The connection ended after it was open.
    void Lost(std::uint64_t gen, const std::string& reason) {
        if (gen != generation) return;
        // Drop changes the generation, so a second report of the same loss stops at the check
        // above. The namespaces stay wanted and their emits are buffered until the next handshake.
        Drop();
        std::vector<std::string> dropped;
        for (auto& [nsp, ns] : namespaces) {
            if (ns.connected) dropped.push_back(nsp);
            ns.connected = false;
        }
        ReportDisconnected(dropped, reason, true);
        if (!deliberate && options.reconnection) ScheduleReconnect();
    }

    // Tells the main thread that these namespaces are no longer connected, and why.
    void ReportDisconnected(std::vector<std::string> nsps, std::string reason, bool engineClosed) {
        report([nsps = std::move(nsps), reason = std::move(reason), engineClosed](SocketIoManager& m) {
            // False when only one namespace was left and the connection still serves others.
            if (engineClosed) m.open_ = false;
            for (const auto& nsp : nsps) {
                if (auto* socket = m.FindSocket(nsp)) {
                    socket->connected_ = false;
                    socket->id_.clear();
                    if (socket->onDisconnect) socket->onDisconnect(*socket, reason);
                }
            }
        });
    }

    // A connection attempt failed before the handshake completed.
    void Fail(std::uint64_t gen, const std::string& error, bool /*network*/) {
        if (gen != generation) return;
        // Once the handshake is done this is a loss, not a failed attempt, so the sockets hear
        // onDisconnect rather than onConnectError.
        if (engineOpen) {
            Lost(gen, "transport error");
            return;
        }
        Drop();
        std::vector<std::string> waiting;
        for (auto& [nsp, ns] : namespaces) {
            if (ns.wanted) waiting.push_back(nsp);
        }
        report([waiting, error](SocketIoManager& m) {
            for (const auto& nsp : waiting) {
                if (auto* socket = m.FindSocket(nsp); socket && socket->onConnectError)
                    socket->onConnectError(*socket, nlohmann::json{{"message", error}});
            }
        });
        if (!deliberate && options.reconnection) ScheduleReconnect();
    }

    // The abrupt counterpart of Shut: unsent text is lost, but the namespaces, the backoff and the
    // reconnecting flag are kept so that a retry can carry on from them.
    void Drop() {
        ++generation;  // callbacks of the old connection are ignored from here on
        if (connection) connection->Kill();
        connection.reset();
        connecting = false;
        engineOpen = false;
        attachmentsLeft = 0;
        pingTimer.cancel();
        handshakeTimer.cancel();
    }

    void ScheduleReconnect() {
        // A negative limit means no limit. With a limit of 2, the third failure in a row gives up,
        // and a limit of 0 gives up at the first; the count is then cleared for a later Open().
        if (options.reconnectionAttempts >= 0 && backoff.attempts() >= options.reconnectionAttempts) {
            reconnecting = false;
            backoff.Reset();
            report([](SocketIoManager& m) {
                if (m.onReconnectFailed) m.onReconnectFailed();
            });
            return;
        }
        reconnecting = true;
        auto delay = backoff.Next();
        int attempt = backoff.attempts();
        reconnectTimer.expires_after(delay);
        reconnectTimer.async_wait([this, attempt, delay](boost::system::error_code ec) {
            // A cancelled wait reports an error, but one that had already expired when Shut
            // cancelled it does not, hence the second test.
            if (ec || deliberate) return;
            report([attempt, delay](SocketIoManager& m) {
                if (m.onReconnectAttempt) m.onReconnectAttempt(attempt, delay);
            });
            Connect();
        });
    }

    // The disconnect packets have to be written before Shut, since a link takes no more text once
    // it is closing. Waiting emits are discarded, but the namespaces stay wanted and are joined
    // again if the connection is reopened.
    void Close() {
        std::vector<std::string> left;
        for (auto& [nsp, ns] : namespaces) {
            if (ns.connected) {
                left.push_back(nsp);
                SocketIoPacket p;
                p.type = SocketIoPacketType::Disconnect;
                p.nsp = nsp;
                Write("4" + EncodeSocketIoPacket(p));
            }
            ns.connected = false;
            ns.buffer.clear();
        }
        Shut();
        ReportDisconnected(left, "io client disconnect", true);
    }

    // With no namespace left to serve, the connection goes, as a deliberate close.
    void CloseIfIdle() {
        for (const auto& [nsp, ns] : namespaces) {
            if (ns.wanted) return;
        }
        Shut();
        report([](SocketIoManager& m) { m.open_ = false; });
    }

    // Ends the connection on purpose: what is queued goes out, then the close; no reconnection.
    void Shut() {
        deliberate = true;
        reconnecting = false;
        backoff.Reset();
        reconnectTimer.cancel();
        if (connection) connection->CloseGracefully();
        connection.reset();
        // Makes the timers and any late news from the closing link out of date. The link itself
        // lives on through its pending operations until the close is finished.
        ++generation;
        connecting = false;
        engineOpen = false;
        pingTimer.cancel();
        handshakeTimer.cancel();
    }

    void JoinNamespace(const std::string& nsp, nlohmann::json auth) {
        auto& ns = namespaces[nsp];
        // Joining again without credentials keeps the earlier ones. New ones given while connected
        // are stored and first used at the next handshake.
        if (!auth.is_null() || !ns.wanted) ns.auth = std::move(auth);
        if (ns.wanted && (ns.connected || ns.connectSent)) return;
        ns.wanted = true;
        // If an attempt is already under way, Open() does nothing more and OnHandshake sends the
        // connect packet.
        if (engineOpen) SendConnect(nsp, ns);
        else Open();  // also after the connection went idle
    }

    void LeaveNamespace(const std::string& nsp) {
        auto it = namespaces.find(nsp);
        if (it == namespaces.end()) return;
        bool was = it->second.connected;
        if (was) {
            SocketIoPacket p;
            p.type = SocketIoPacketType::Disconnect;
            p.nsp = nsp;
            Write("4" + EncodeSocketIoPacket(p));
        }
        // Clears the credentials and waiting emits too, and with wanted false a late answer from
        // the server is ignored. It has to follow the disconnect packet, as CloseIfIdle may close
        // the link next.
        it->second = Namespace{};
        CloseIfIdle();
        if (was) ReportDisconnected({nsp}, "io client disconnect", false);
    }

    // Text for a namespace that was left or refused is dropped; for one still connecting, or
    // between connections, it waits in the buffer.
    void Send(const std::string& nsp, std::string text) {
        auto it = namespaces.find(nsp);
        if (it == namespaces.end() || !it->second.wanted) return;
        if (engineOpen && it->second.connected) Write(std::move(text));
        else it->second.buffer.push_back(std::move(text));
    }
};

// One connection over a plain or TLS stream, going through resolve, connect, TLS if needed,
// WebSocket upgrade and then a loop of reads. Each pending operation holds a shared pointer to the
// link, so it outlives the Network's own pointer until its handlers have run.
template <class Ws>
struct SocketIoManager::Network::Link : Connection, std::enable_shared_from_this<Link<Ws>> {
    Network& net;
    std::uint64_t gen;
    tcp::resolver resolver;
    Ws ws;
    beast::flat_buffer buffer;
    std::deque<std::string> writes;
    bool writing = false;
    bool closeAfterWrites = false;
    // The link no longer reports to the Network or accepts text, though writes already queued may
    // still go out.
    bool dead = false;

    // The trailing arguments build the stream: the io context alone, or the io context and the TLS
    // context.
    template <class... StreamArgs>
    Link(Network& network, std::uint64_t generation, StreamArgs&&... args)
        : net(network), gen(generation), resolver(network.ioc), ws(std::forward<StreamArgs>(args)...) {}

    auto& Tcp() { return beast::get_lowest_layer(ws); }

    void Start() override {
        auto self = this->shared_from_this();
        resolver.async_resolve(net.url.host, net.url.port, [self](beast::error_code ec, tcp::resolver::results_type results) {
            if (ec) return self->Failed("Cannot resolve " + self->net.url.host + ": " + ec.message());
            // Limits the connect step alone; name resolution before it is covered by the handshake
            // timer in Connect.
            self->Tcp().expires_after(self->net.options.timeout);
            self->Tcp().async_connect(results, [self](beast::error_code ec2, const tcp::endpoint&) {
                if (ec2) return self->Failed("Cannot connect to " + self->net.url.host + ":" + self->net.url.port + ": " + ec2.message());
                self->Secure();
            });
        });
    }

    void Secure() {
        auto self = this->shared_from_this();
        // Chosen at compile time because the TLS calls below do not exist on the plain stream.
        if constexpr (std::is_same_v<Ws, websocket::stream<beast::ssl_stream<beast::tcp_stream>>>) {
            auto& stream = ws.next_layer();
            if (!SSL_set_tlsext_host_name(stream.native_handle(), net.url.host.c_str()))
                return Failed("Cannot set the TLS server name");
            // Peer verification alone only checks the certificate's chain; this also requires the
            // certificate to match the host.
            stream.set_verify_callback(asio::ssl::host_name_verification(net.url.host));
            stream.async_handshake(asio::ssl::stream_base::client, [self](beast::error_code ec) {
                if (ec) return self->Failed("TLS handshake failed: " + ec.message());
                self->Upgrade();
            });
        } else {
            Upgrade();
        }
    }

    void Upgrade() {
        auto self = this->shared_from_this();
        // Our own pings and deadlines watch the connection from here on.
        Tcp().expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = net.options.timeout;
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws.set_option(timeouts);
        auto headers = net.options.extraHeaders;
        // Extra headers are set after the user agent, so one with the same name replaces it.
        ws.set_option(websocket::stream_base::decorator([headers](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "Zephyrcraft");
            for (const auto& [k, v] : headers) req.set(k, v);
        }));
        // A message above 16777216 bytes makes the read fail, which ends the connection as a
        // transport error.
        ws.read_message_max(16 * 1024 * 1024);
        std::string hostHeader = net.url.host + ":" + net.url.port;
        ws.async_handshake(hostHeader, net.url.target, [self](beast::error_code ec) {
            if (ec) return self->Failed("WebSocket handshake failed: " + ec.message());
            self->Read();
        });
    }

    // Keeps one read pending at a time. The next starts only after OnFrame returns, and not at all
    // if handling the frame closed or killed the link.
    void Read() {
        auto self = this->shared_from_this();
        ws.async_read(buffer, [self](beast::error_code ec, std::size_t) {
            if (self->dead) return;
            if (ec) {
                bool closed = ec == websocket::error::closed || ec == asio::error::eof || ec == beast::http::error::end_of_stream ||
                              ec == asio::error::connection_reset;
                std::string why = closed ? "transport close" : "transport error";
                // The WebSocket may be up while the Engine.IO handshake is still missing; ending
                // then is a failed attempt, not a loss.
                if (!self->net.engineOpen) return self->Failed("Connection closed during the handshake: " + ec.message());
                self->dead = true;
                return self->net.Lost(self->gen, why);
            }
            std::string text = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            bool binary = !self->ws.got_text();
            self->net.OnFrame(self->gen, std::move(text), binary);
            if (!self->dead) self->Read();
        });
    }

    // Reports at most once. Killing a link makes its pending operations complete with errors, and
    // those must not count as new failures.
    void Failed(const std::string& error) {
        if (dead) return;
        dead = true;
        net.Fail(gen, error, true);
    }

    // Beast allows one write at a time on a stream, so text is queued here and Flush sends the
    // next one when the last has finished.
    void Write(std::string text) override {
        if (dead) return;
        writes.push_back(std::move(text));
        if (!writing) Flush();
    }

    void Flush() {
        if (writes.empty()) {
            writing = false;
            if (closeAfterWrites) Shut();
            return;
        }
        writing = true;
        auto self = this->shared_from_this();
        ws.text(true);
        // The buffer only points at the front string, so that string stays in the queue until the
        // write completes. Appending to a deque does not move its elements.
        ws.async_write(asio::buffer(writes.front()), [self](beast::error_code ec, std::size_t) {
            self->writes.pop_front();
            if (ec) {
                self->writing = false;
                return;  // the read side reports the loss
            }
            self->Flush();
        });
    }

    // Refuses new text at once but lets the queue drain: with a write in progress, Flush calls
    // Shut after the last one.
    void CloseGracefully() override {
        dead = true;
        closeAfterWrites = true;
        if (!writing) Shut();
    }

    void Shut() {
        auto self = this->shared_from_this();
        if (!ws.is_open()) return Kill();
        // Bounds the wait for the peer's closing frame to two seconds; whether it comes or not,
        // Kill then closes the socket.
        Tcp().expires_after(std::chrono::seconds(2));
        ws.async_close(websocket::close_code::normal, [self](beast::error_code) { self->Kill(); });
    }

    // Closing the socket makes pending operations finish with errors, which releases their hold on
    // the link. Errors here are ignored because the socket may not be open yet, or no longer.
    void Kill() override {
        dead = true;
        resolver.cancel();
        beast::error_code ignored;
        Tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Tcp().socket().close(ignored);
    }
};

void SocketIoManager::Network::Connect() {
    // Clears what is left of the previous attempt and gives this one a new generation, which is
    // why gen is read afterwards.
    Drop();
    connecting = true;
    std::uint64_t gen = generation;
    if (url.secure && !caError.empty()) {
        Fail(gen, caError, false);
        return;
    }
    if (url.secure) {
        auto link = std::make_shared<Link<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>>(*this, gen, ioc, ssl);
        connection = link;
    } else {
        connection = std::make_shared<Link<websocket::stream<beast::tcp_stream>>>(*this, gen, ioc);
    }
    connection->Start();
    // The whole way to the server's handshake packet has one deadline.
    handshakeTimer.expires_after(options.timeout);
    handshakeTimer.async_wait([this, gen](boost::system::error_code ec) {
        if (!ec && gen == generation && !engineOpen) Fail(gen, "Connection timed out", true);
    });
}

// ---------------------------------------------------------------------------------------------
// The main-thread side

std::string SocketIoSocket::ToString() const {
    return "Socket " + nsp_ + " " + (connected_ ? id_ : std::string("disconnected"));
}

// Ids come from one counter for the whole socket, so they are not reused between events.
SocketIoSocket::HandlerId SocketIoSocket::On(const std::string& event, EventHandler handler) {
    HandlerId id = nextHandlerId_++;
    handlers_[event].emplace_back(id, std::move(handler));
    return id;
}

void SocketIoSocket::Off(const std::string& event, HandlerId id) {
    auto it = handlers_.find(event);
    if (it == handlers_.end()) return;
    std::erase_if(it->second, [id](const auto& entry) { return entry.first == id; });
}

void SocketIoSocket::Off(const std::string& event) { handlers_.erase(event); }

void SocketIoSocket::Emit(const std::string& event, nlohmann::json args, AckCallback ack) {
    SocketIoPacket p;
    p.type = SocketIoPacketType::Event;
    p.nsp = nsp_;
    p.data = nlohmann::json::array({event});
    // An array is spread into separate arguments: [1, 2] for "move" is sent as ["move", 1, 2]. To
    // pass an array as one argument, wrap it in another; other values, null included, go as one
    // argument.
    if (args.is_array()) {
        for (auto& a : args) p.data.push_back(std::move(a));
    } else {
        p.data.push_back(std::move(args));
    }
    if (ack) {
        p.id = nextAckId_++;
        acks_[*p.id] = std::move(ack);
    }
    manager_.SendPacket(p);
}

void SocketIoSocket::Ack(const SocketIoPacket& packet, nlohmann::json args) {
    // Without an id the sender asked for no answer, so nothing is sent.
    if (!packet.id) return;
    SocketIoPacket p;
    p.type = SocketIoPacketType::Ack;
    p.nsp = nsp_;
    p.id = packet.id;
    p.data = args.is_array() ? std::move(args) : nlohmann::json::array({std::move(args)});
    manager_.SendPacket(p);
}

void SocketIoSocket::Disconnect() {
    // The raw pointer stays valid because the manager's destructor joins the network thread before
    // the Network is destroyed.
    SocketIoManager::Network* network = manager_.network_.get();
    std::string nsp = nsp_;
    network->Post([network, nsp] { network->LeaveNamespace(nsp); });
}

// Runs through the manager's poster and brings the socket's own state up to date before calling
// the user's callback, so the callback sees the new state.
void SocketIoSocket::Deliver(const SocketIoPacket& packet) {
    switch (packet.type) {
        case SocketIoPacketType::Connect:
            connected_ = true;
            id_ = packet.data.is_object() && packet.data.contains("sid") && packet.data["sid"].is_string()
                      ? packet.data["sid"].get<std::string>()
                      : std::string();
            if (onConnect) onConnect(*this);
            break;
        case SocketIoPacketType::Disconnect:
            connected_ = false;
            id_.clear();
            if (onDisconnect) onDisconnect(*this, "io server disconnect");
            break;
        case SocketIoPacketType::ConnectError:
            if (onConnectError) onConnectError(*this, packet.data);
            break;
        case SocketIoPacketType::Event:
        case SocketIoPacketType::BinaryEvent: {
            auto it = handlers_.find(packet.EventName());
            if (it == handlers_.end()) return;
            auto args = packet.Arguments();
            // A handler may add or remove handlers; walk a copy.
            auto handlers = it->second;
            // Because of the copy, a handler removed during this event is still called for it, and
            // one added is first called for the next.
            for (auto& [id, handler] : handlers) handler(*this, packet, args);
            break;
        }
        case SocketIoPacketType::Ack:
        case SocketIoPacketType::BinaryAck: {
            if (!packet.id) return;
            auto it = acks_.find(*packet.id);
            if (it == acks_.end()) return;
            auto callback = std::move(it->second);
            // Removed before the call, so a repeated answer finds nothing and the callback can
            // emit with new acknowledgements without disturbing this entry.
            acks_.erase(it);
            callback(packet.Arguments());
            break;
        }
    }
}

SocketIoManager::SocketIoManager(std::string url, MainThreadPoster post, SocketIoOptions options)
    : url_(std::move(url)), post_(std::move(post)), self_(std::make_shared<SocketIoManager*>(this)) {
    if (!post_) throw std::invalid_argument("A socket manager needs a way to reach the main thread");
    // Parsed before the Network exists, so a bad address throws to the caller without a thread
    // having been started.
    auto parsed = ParseUrl(url_, options);
    network_ = std::make_unique<Network>(std::move(parsed), std::move(options));
    std::weak_ptr<SocketIoManager*> weak = self_;
    MainThreadPoster poster = post_;
    network_->report = [weak, poster](std::function<void(SocketIoManager&)> call) {
        poster([weak, call = std::move(call)] {
            // Calls still queued when the manager goes find the pointer expired and do nothing.
            // Locking holds only the pointer, not the manager, so the manager must be destroyed on
            // the thread that runs these calls.
            if (auto self = weak.lock()) call(**self);
        });
    };
}

SocketIoManager::~SocketIoManager() {
    self_.reset();
    network_->Stop();
}

// Returns at once, before the namespace is connected; emits made meanwhile are buffered. "chat"
// and "/chat" name the same socket, an empty name means "/", and asking again returns the existing
// one.
SocketIoSocket& SocketIoManager::Socket(const std::string& nsp, nlohmann::json auth) {
    std::string name = nsp.empty() ? "/" : (nsp.front() == '/' ? nsp : "/" + nsp);
    auto& slot = sockets_[name];
    if (!slot) slot.reset(new SocketIoSocket(*this, name));
    Network* network = network_.get();
    network->Post([network, name, auth = std::move(auth)]() mutable { network->JoinNamespace(name, std::move(auth)); });
    return *slot;
}

SocketIoSocket* SocketIoManager::FindSocket(const std::string& nsp) {
    auto it = sockets_.find(nsp);
    return it == sockets_.end() ? nullptr : it->second.get();
}

void SocketIoManager::Open() {
    Network* network = network_.get();
    network->Post([network] {
        network->Open();
        // Includes namespaces that were left or refused earlier, so the next handshake joins them
        // again. The handshake cannot slip in before this loop, as both run on the network thread.
        for (auto& [nsp, ns] : network->namespaces) {
            (void)nsp;
            ns.wanted = true;
        }
    });
}

void SocketIoManager::Close() {
    Network* network = network_.get();
    network->Post([network] { network->Close(); });
}

void SocketIoManager::SendPacket(const SocketIoPacket& packet) {
    Network* network = network_.get();
    network->Post([network, nsp = packet.nsp, text = "4" + EncodeSocketIoPacket(packet)]() mutable {
        network->Send(nsp, std::move(text));
    });
}

void SocketIoManager::Report(std::function<void(SocketIoManager&)> call) { network_->report(std::move(call)); }

}  // namespace engine
