/*
 * Runs a Socket.IO client over one WebSocket, split between the main thread and a network thread
 * per manager. The main-thread objects keep handlers and acknowledgement callbacks and post their
 * requests to the network side, which holds the link, namespaces, timers and retry state; results
 * come back as closures run against the manager. A connection passes through name lookup, TCP, TLS
 * if the address is secure, the WebSocket upgrade and the Engine.IO handshake, and only then are
 * the wanted namespaces joined. A generation number, raised when a link is dropped or shut, lets
 * late callbacks of that link be recognised and ignored.
 */
#include "engine/core/world_context.hpp"
#include "engine/net/socket_io_client.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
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

// One random number gives both the size and the direction of the jitter. With a base of 1000 ms
// and jitter 0.5, a draw of 0.73 gives a deviation of 365 and an odd first decimal, so 1365 ms; a
// draw of 0.42 gives 210 and an even one, so 790 ms. The exponent stops at 30, which keeps the
// power bounded however long the retries go on.
std::chrono::milliseconds SocketIoBackoff::Next() {
    // As the reference client: min * 2^attempts, moved by up to jitter of itself either way.
    double ms = min_ * std::pow(2.0, std::min(attempts_, 30));
    // The count rises after the delay was computed from it, so a count of 0 waits the plain
    // minimum before jitter.
    ++attempts_;
    if (jitter_ > 0) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        double rand = unit(random_);
        double deviation = std::floor(rand * jitter_ * ms);
        ms = (static_cast<int>(std::floor(rand * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    // The cap comes after the jitter, so a delay moved upwards still cannot pass the maximum.
    ms = std::min(ms, max_);
    return std::chrono::milliseconds(static_cast<long long>(std::max(0.0, ms)));
}

// ---------------------------------------------------------------------------------------------
// The network side: everything below runs on the manager's own thread.

namespace {

// Control characters shown as \xNN, for messages about text that should have none.
std::string EscapeControl(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed,
        // and UTF-8 text would be escaped as if it were control characters.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            out += "\\x";
            // The high half of the byte comes first, then the low half: a line feed, 0x0A, gives
            // digits 0 and 10 and so reads \x0A.
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// The host has no brackets even for an IPv6 literal, the port stays text because the resolver
// takes it so, and the target starts with a slash and includes the query.
struct ParsedUrl {
    bool secure = false;
    std::string host;
    std::string port;
    std::string target;
};

// Throws std::invalid_argument on a bad address. The manager's constructor calls it before the
// network thread exists, so the caller gets the error directly. For a secure address with host
// game, port 8443 and the rest "/?room=7", the target becomes
// "/socket.io/?EIO=4&transport=websocket&room=7".
ParsedUrl ParseUrl(const std::string& url, const SocketIoOptions& options) {
    ParsedUrl out;
    std::string rest;
    // The address goes into the handshake's request line and Host header as it is.
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f)
            throw std::invalid_argument("Socket address with a space or control character (a line break would split the request): " +
                                        EscapeControl(url));
    }
    auto scheme = url.find("://");
    if (scheme == std::string::npos) throw std::invalid_argument("Socket address without a scheme: " + url);
    std::string name = url.substr(0, scheme);
    // Schemes are compared without regard to case, so "WSS" is accepted as "wss".
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "https" || name == "wss") out.secure = true;
    else if (name != "http" && name != "ws") throw std::invalid_argument("Socket address with an unknown scheme: " + url);
    rest = url.substr(scheme + 3);
    // The host part may end at a question mark as well as at a slash, so "game?room=7" still
    // yields the host "game". With neither present, substr takes the whole rest.
    auto slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? std::string() : rest.substr(slash);
    if (authority.empty()) throw std::invalid_argument("Socket address without a host: " + url);
    // An IPv6 literal is full of colons, so its port is looked for only behind the closing
    // bracket; the search for the last colon below would cut such an address in two.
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
    // Covers both a missing port and a colon with nothing after it.
    if (out.port.empty()) out.port = out.secure ? "443" : "80";
    std::string query;
    if (auto q = path.find('?'); q != std::string::npos) {
        query = path.substr(q + 1);
        path = path.substr(0, q);
    }
    // Another path is kept as the endpoint's path. It does not choose a namespace; that is done
    // through SocketIoManager::Socket.
    if (path.empty() || path == "/") path = "/socket.io/";
    out.target = path + "?EIO=4&transport=websocket";
    // The address's own query is copied as written, so it must come already encoded; the pairs
    // from the options are raw text and are encoded here.
    if (!query.empty()) out.target += "&" + query;
    for (const auto& [k, v] : options.query) out.target += "&" + UrlEncodeFormValue(k) + "=" + UrlEncodeFormValue(v);
    return out;
}

// An HTTP token (RFC 9110): what a header's name may be.
bool IsToken(const std::string& text) {
    // Being static, the string is built once and the lambda below can use it without capturing it.
    static const std::string extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string::npos;
    });
}

// The handshake copies these into its request: a line break would add headers of its own.
void CheckHeaders(const std::map<std::string, std::string>& headers) {
    for (const auto& [name, value] : headers) {
        // The name may itself hold control characters at this point, hence the escaping; further
        // down it has passed as a token and is printed as it is.
        if (!IsToken(name)) throw std::invalid_argument("Socket header name \"" + EscapeControl(name) + "\" is not an HTTP token");
        for (char c : value) {
            auto u = static_cast<unsigned char>(c);
            // A tab is allowed inside a header value, and bytes from 0x80 up pass too.
            if ((u < 0x20 && c != '\t') || u == 0x7f)
                throw std::invalid_argument("Socket header \"" + name + "\" holds a line break or another control character");
        }
    }
}

// The server's handshake times: whole milliseconds from 1 ms to a day. Beyond that a timer
// overflows and the connection is declared lost at once, over and over.
constexpr long long kMaxPingMs = 24LL * 60 * 60 * 1000;

// Throws on a missing key or a value out of range, which OnHandshake turns into a failed
// connection attempt. 25000 passes; 0, -5, 25000.5, the string "25000" and 86400001 are refused.
std::chrono::milliseconds HandshakeMilliseconds(const nlohmann::json& open, const char* key) {
    auto it = open.find(key);
    if (it == open.end()) throw std::runtime_error(std::string(key) + " is missing");
    // The parser stores whole numbers without a minus sign as unsigned, so those are compared in
    // their own type before any narrowing; the signed branch is where negative numbers are turned
    // down.
    bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() >= 1 && it->get<std::uint64_t>() <= kMaxPingMs
                                            : it->is_number_integer() && it->get<long long>() >= 1 && it->get<long long>() <= kMaxPingMs;
    if (!inRange) throw std::runtime_error(std::string(key) + " " + it->dump() + " is out of range (1 to " + std::to_string(kMaxPingMs) + " ms)");
    return std::chrono::milliseconds(it->get<long long>());
}

}  // namespace

// The connection state has no lock: it belongs to the thread that runs ioc, and other threads hand
// it work through Post. The report function is set by the manager's constructor before anything is
// posted and does not change afterwards.
struct SocketIoManager::Network {
    // A live WebSocket connection of either kind; kept by its pending operations.
    struct Connection {
        virtual ~Connection() = default;
        virtual void Start() = 0;
        virtual void Write(std::string data, bool binary) = 0;
        // Unlike Kill, this lets writes already queued go out before the socket closes.
        virtual void CloseGracefully() = 0;
        virtual void Kill() = 0;
    };
    template <class Ws> struct Link;

    // One packet's frames (a binary packet's attachments after its text), with its
    // acknowledgement id when it asks for one.
    struct Outgoing {
        std::vector<std::pair<std::string, bool>> frames;  // data, binary
        // Set for events that want an answer. An outgoing acknowledgement also carries an id, but
        // that one is the server's and leaves this empty.
        std::optional<std::uint64_t> ack;
    };

    // The flags follow different lifetimes: wanted is the client's intent and survives a lost
    // connection, while connected and connectSent describe the current connection. An
    // acknowledgement id sits either in the buffer or in inFlight, and may have a timer beside it.
    struct Namespace {
        // Kept after use, because the same data is sent again when a new connection joins the
        // namespace.
        nlohmann::json auth;
        bool wanted = false;
        bool connected = false;
        bool connectSent = false;  // a connect packet is out and not yet answered
        std::vector<Outgoing> buffer;  // emits waiting for the namespace to connect
        // Whoever erases an id from here, an answer, a timeout or a lost connection, decides its
        // outcome; the others then find nothing and stay silent.
        std::set<std::uint64_t> inFlight;  // acknowledgements asked for on the wire, not yet answered
        // Shared ownership, because the waiting handler holds the timer too and may run after the
        // entry is gone.
        std::map<std::uint64_t, std::shared_ptr<asio::steady_timer>> ackTimers;
    };

    // A namespace's end as the main thread hears it.
    struct Ended {
        std::string nsp;
        // Decides whether the socket hears a disconnect; failed acknowledgements are passed on
        // even when it is false.
        bool wasConnected = false;
        std::vector<std::uint64_t> failedAcks;
    };

    // The io context is declared first so it goes last, after the objects its handlers hold.
    asio::io_context ioc;
    // Keeps ioc.run() from returning while no operation is pending; Stop empties it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
    asio::ssl::context ssl{asio::ssl::context::tls_client};
    ParsedUrl url;
    SocketIoOptions options;
    std::function<void(std::function<void(SocketIoManager&)>)> report;

    // Dropping this pointer does not destroy the link at once: its pending handlers hold it until
    // they have run.
    std::shared_ptr<Connection> connection;
    // Handed to a link and to timers when they start and compared when they call back; a mismatch
    // means that their connection is already gone.
    std::uint64_t generation = 0;
    // True from Connect until the Engine.IO handshake packet, so it covers lookup, TCP, TLS and
    // the WebSocket upgrade.
    bool connecting = false;
    // Set once the Engine.IO handshake is accepted. A namespace must still be connected on its own
    // before emits may go out.
    bool engineOpen = false;
    // Set by Shut and cleared by Open; while it is set, the end of a connection starts no retry.
    bool deliberate = false;
    // Stays true through both the wait and the attempt of a retry, until a handshake succeeds, the
    // attempts run out or Shut is called. Drop leaves it alone for that reason.
    bool reconnecting = false;
    SocketIoBackoff backoff;
    asio::steady_timer reconnectTimer{ioc};
    asio::steady_timer pingTimer{ioc};
    asio::steady_timer handshakeTimer{ioc};
    // These starting values are replaced by the server's before the ping timer is first armed.
    std::chrono::milliseconds pingInterval{25000}, pingTimeout{20000};
    std::uint64_t serverMaxPayload = 0;  // the largest frame the server takes; 0 when it did not say
    std::map<std::string, Namespace> namespaces;
    std::string caError;  // why the extra CA file could not be used, if it could not
    // A binary packet waiting for its attachments.
    std::optional<SocketIoPacket> pendingBinary;
    // The announcing text is kept so that onUnknownPacket can show it if something other than the
    // attachments arrives.
    std::string pendingBinaryText;
    std::vector<std::string> attachments;

    // backoff reads the member options and not the parameter, which has been moved from by then;
    // this relies on options being declared before backoff.
    Network(ParsedUrl parsed, SocketIoOptions opts)
        : url(std::move(parsed)),
          options(std::move(opts)),
          backoff(options.reconnectionDelay, options.reconnectionDelayMax, options.randomizationFactor,
                  // The jitter is one of the world's random sources (made on the world's thread).
                  static_cast<std::uint32_t>(WorldContext::Current().random.SourceSeed())) {
        // This checks the certificate chain; the match with the host name is set up for each link
        // in Secure.
        ssl.set_verify_mode(asio::ssl::verify_peer);
        // The web transport's trust rule: SSL_CERT_FILE, when set, stands for the whole system
        // store (neither the system's bundle nor its CA folder is read); the extra CA file adds.
        boost::system::error_code ec;
        const char* certFile = std::getenv("SSL_CERT_FILE");
        if (certFile && *certFile) {
            // The error is stored instead of thrown, so a bad file surfaces as a connection error
            // when a secure address is opened.
            ssl.load_verify_file(certFile, ec);
            if (ec) caError = std::string("Cannot read the trusted CA file ") + certFile;
        } else {
            ssl.set_default_verify_paths();
        }
        // A failure of the first file stands: the second is not read and cannot overwrite the
        // message.
        if (caError.empty() && !options.extraCaFile.empty()) {
            ssl.load_verify_file(options.extraCaFile, ec);
            if (ec) caError = "Cannot read the trusted CA file " + options.extraCaFile;
        }
        // The guard must exist before the thread starts, or run() could find no work and return at
        // once. The thread comes last, when the members it uses are set up.
        work.emplace(asio::make_work_guard(ioc));
        thread = std::thread([this] { ioc.run(); });
    }

    // stop() lets the current handler finish and leaves queued ones unrun; they are destroyed with
    // ioc. The join must come before the members go, since a running handler still uses them.
    void Stop() {
        work.reset();
        ioc.stop();
        if (thread.joinable()) thread.join();
    }

    // May be called from another thread. The call does not run in place, so the caller returns
    // without waiting for its effect.
    void Post(std::function<void()> call) { asio::post(ioc, std::move(call)); }

    // --- connection life

    void Open() {
        deliberate = false;
        // A live link, a running attempt or a scheduled retry already leads to a connection;
        // calling Connect as well would drop it and start over.
        if (connection || connecting || reconnecting) return;
        Connect();
    }

    void Connect();

    void OnHandshake(std::uint64_t gen, const std::string& data) {
        if (gen != generation) return;
        handshakeTimer.cancel();
        nlohmann::json open;
        try {
            open = ParseJson<nlohmann::json>(data);
            if (!open.is_object()) throw std::runtime_error("not an object");
            pingInterval = HandshakeMilliseconds(open, "pingInterval");
            pingTimeout = HandshakeMilliseconds(open, "pingTimeout");
            // Cleared first, so a limit stated by an earlier server does not outlive its
            // connection when the new handshake names none.
            serverMaxPayload = 0;
            if (auto it = open.find("maxPayload"); it != open.end()) {
                // Parsed negative numbers and fractions are not unsigned, so this one test refuses
                // them along with text and null.
                if (!it->is_number_unsigned() || it->get<std::uint64_t>() == 0)
                    throw std::runtime_error("maxPayload " + it->dump() + " is not a positive whole number");
                serverMaxPayload = it->get<std::uint64_t>();
            }
        } catch (const std::exception& e) {
            // engineOpen is still false here, so Fail treats this as a failed attempt, tells the
            // waiting sockets and schedules the next try.
            Fail(gen, std::string("Bad handshake: ") + e.what(), false);
            return;
        }
        connecting = false;
        engineOpen = true;
        // Both values are copied before they are reset, since the report runs later on the main
        // thread and must still know which attempt succeeded.
        bool wasReconnecting = reconnecting;
        int attempts = backoff.attempts();
        reconnecting = false;
        backoff.Reset();
        // Queued before the connect packets are written, so onReconnect is handed over ahead of
        // the onConnect calls this connection leads to.
        report([wasReconnecting, attempts](SocketIoManager& m) {
            m.open_ = true;
            if (wasReconnecting && m.onReconnect) {
                auto call = m.onReconnect;
                call(attempts);
            }
        });
        // A new connection knows no namespaces, so the wanted ones are joined again, and a connect
        // packet sent on the old connection no longer counts as pending.
        for (auto& [nsp, ns] : namespaces) {
            ns.connectSent = false;
            if (ns.wanted) SendConnect(nsp, ns);
        }
        ArmPing();
    }

    void SendConnect(const std::string& nsp, Namespace& ns) {
        ns.connectSent = true;
        SocketIoPacket p;
        p.type = SocketIoPacketType::Connect;
        p.nsp = nsp;
        // Only an object is sent as auth data; null or another kind leaves the packet without it.
        if (ns.auth.is_object()) p.data = ns.auth;
        // The leading 4 is the Engine.IO type for a message, which carries a Socket.IO packet.
        // Joining "/chat" without auth therefore goes out as "40/chat,".
        Write("4" + EncodeSocketIoPacket(p));
    }

    void ArmPing() {
        // The server does the pinging, so the limit runs from one ping to the next: 25000 and
        // 20000 ms allow 45 seconds of silence. Setting a new expiry cancels the earlier wait, so
        // a ping only has to call this again.
        pingTimer.expires_after(pingInterval + pingTimeout);
        std::uint64_t gen = generation;
        pingTimer.async_wait([this, gen](boost::system::error_code ec) {
            // A cancel cannot recall a handler that is already queued with no error, hence the
            // generation check beside the error code.
            if (!ec && gen == generation) Lost(gen, "ping timeout");
        });
    }

    // Without a connection the data is dropped silently, so emits are held in the namespace's
    // buffer until it is connected and do not come here early.
    void Write(std::string data, bool binary = false) {
        if (connection) connection->Write(std::move(data), binary);
    }

    void OnFrame(std::uint64_t gen, std::string text, bool binary) {
        if (gen != generation) return;
        if (binary) {
            // A binary frame carries no namespace and no readable text, so the error goes to "/"
            // with an empty frame.
            if (!pendingBinary) return ProtocolError(gen, "/", "", "Binary frame that no binary packet announced");
            attachments.push_back(std::move(text));
            // With two attachments announced, the first frame makes the size 1 and returns; the
            // second completes the packet.
            if (attachments.size() < static_cast<std::size_t>(pendingBinary->attachments)) return;
            // The waiting state is cleared before the packet is dispatched, so the next text frame
            // is accepted again.
            SocketIoPacket packet = std::move(*pendingBinary);
            pendingBinary.reset();
            PutBinaryAttachments(packet, attachments);  // the counts match: checked as they came
            attachments.clear();
            return Dispatch(std::move(packet));
        }
        if (pendingBinary) {
            // The attachments of a binary packet come next to it; anything else means the two
            // sides are out of step.
            return ProtocolError(gen, pendingBinary->nsp, pendingBinaryText,
                                 "Text frame while " + std::to_string(pendingBinary->attachments - static_cast<int>(attachments.size())) +
                                     " binary attachments were due");
        }
        EngineIoPacket packet;
        try {
            packet = ParseEngineIoPacket(text);
        } catch (const SocketIoParseError& e) {
            // Unreadable text is reported but the connection goes on, since a single text frame
            // leaves nothing else unaccounted for.
            Unknown("/", text, e.what());
            return;
        }
        // Until the handshake only an Open packet counts; after it, a further Open falls to the
        // default case below and is reported.
        if (!engineOpen) {
            if (packet.type == EngineIoPacketType::Open) OnHandshake(gen, packet.data);
            else Unknown("/", text, "Expected the Engine.IO handshake");
            return;
        }
        switch (packet.type) {
            case EngineIoPacketType::Ping:
                // The pong returns the ping's data unchanged, as the Engine.IO protocol asks.
                Write(EncodeEngineIoPacket(EngineIoPacketType::Pong, packet.data));
                ArmPing();
                break;
            case EngineIoPacketType::Message: OnMessage(gen, packet.data); break;
            // The server closing the transport counts as a loss, so a retry follows; a Socket.IO
            // disconnect of a namespace does not lead to one.
            case EngineIoPacketType::Close: Lost(gen, "transport close"); break;
            case EngineIoPacketType::Noop:
            case EngineIoPacketType::Pong: break;
            default: Unknown("/", text, "Unexpected Engine.IO packet");
        }
    }

    // Updates the namespace's state on this thread first and then passes the packet to Dispatch.
    // Cases that return early have either reported the packet another way or deliberately ignored
    // it.
    void OnMessage(std::uint64_t gen, const std::string& text) {
        SocketIoPacket packet;
        try {
            packet = ParseSocketIoPacket(text);
        } catch (const SocketIoParseError& e) {
            // A broken binary header leaves its attachments unaccounted for: the stream is lost.
            if (!text.empty() && (text[0] == '5' || text[0] == '6')) return ProtocolError(gen, "/", text, e.what());
            Unknown("/", text, e.what());
            return;
        }
        auto it = namespaces.find(packet.nsp);
        switch (packet.type) {
            case SocketIoPacketType::Connect: {
                // An answer may arrive after the namespace was left; it is ignored, since the
                // socket no longer waits for it.
                if (it == namespaces.end() || !it->second.wanted) return;
                auto& ns = it->second;
                // Deliver reads the session id without checking it, so a packet lacking a
                // non-empty string is stopped here.
                bool hasSid = packet.data.is_object() && packet.data.contains("sid") && packet.data["sid"].is_string() &&
                              !packet.data["sid"].get<std::string>().empty();
                if (!hasSid) return ProtocolError(gen, packet.nsp, text, "CONNECT without a session id");
                if (ns.connected) return ProtocolError(gen, packet.nsp, text, "CONNECT for a namespace already connected");
                ns.connected = true;
                ns.connectSent = false;
                // Buffered emits go out before the connect packet is dispatched, so they precede
                // what an onConnect handler emits. The buffer is moved out and cleared because a
                // moved-from vector has no guaranteed content.
                auto queued = std::move(ns.buffer);
                ns.buffer.clear();
                for (auto& out : queued) SendNow(packet.nsp, ns, std::move(out));
                break;
            }
            case SocketIoPacketType::Disconnect: {
                if (it == namespaces.end()) return;
                auto& ns = it->second;
                bool was = ns.connected;
                ns.connected = false;
                ns.wanted = false;  // the server sent us away: no reconnection
                // This also discards the emits still buffered, since the namespace will not be
                // rejoined by itself.
                auto failed = TakeAllAcks(ns);
                CloseIfIdle();
                // Returns without Dispatch: the socket learns of its end through Disconnected,
                // which also carries the failed acknowledgements.
                ReportEnded({Ended{packet.nsp, was, std::move(failed)}}, "io server disconnect", false);
                return;
            }
            case SocketIoPacketType::ConnectError:
                if (it == namespaces.end()) return;
                if (it->second.connected) return ProtocolError(gen, packet.nsp, text, "CONNECT_ERROR for a connected namespace");
                // A refused namespace is not tried again on later connections until Socket() or
                // Open() asks for it anew.
                it->second.wanted = it->second.connectSent = false;
                break;
            case SocketIoPacketType::BinaryEvent:
            case SocketIoPacketType::BinaryAck:
                // A binary packet that announces no attachments is already complete and goes
                // straight to Dispatch.
                if (packet.attachments > 0) {
                    pendingBinary = std::move(packet);
                    pendingBinaryText = text;
                    attachments.clear();
                    return;
                }
                break;
            default: break;
        }
        Dispatch(std::move(packet));
    }

    // Hands a complete packet to its socket on the main thread.
    void Dispatch(SocketIoPacket packet) {
        if (packet.type == SocketIoPacketType::Ack || packet.type == SocketIoPacketType::BinaryAck) {
            // Each acknowledgement ends once: one that timed out or failed is not delivered late.
            auto it = namespaces.find(packet.nsp);
            // An id missing from inFlight was already answered, timed out or failed, so a second
            // answer from the server stops here.
            if (!packet.id || it == namespaces.end() || it->second.inFlight.erase(*packet.id) == 0) return;
            CancelAckTimer(it->second, *packet.id);
        }
        // The socket is looked up inside the closure because sockets_ belongs to the main thread.
        report([packet = std::move(packet)](SocketIoManager& m) mutable {
            if (auto* socket = m.FindSocket(packet.nsp)) socket->Deliver(packet);
        });
    }

    void Unknown(const std::string& nsp, const std::string& frame, const std::string& error) {
        report([nsp, frame, error](SocketIoManager& m) {
            SocketIoSocket* socket = m.FindSocket(nsp);
            // Trouble not tied to a namespace is reported for "/". If the program opened only
            // "/chat", say, its socket gets the report instead.
            if (!socket && !m.sockets_.empty()) socket = m.sockets_.begin()->second.get();
            if (socket && socket->onUnknownPacket) {
                auto call = socket->onUnknownPacket;
                call(*socket, frame, error);
            }
        });
    }

    // The server broke the protocol: says what, then ends the connection as lost.
    void ProtocolError(std::uint64_t gen, const std::string& nsp, const std::string& frame, const std::string& error) {
        // Reported before the loss, so the handler sees the offending frame ahead of the
        // disconnect it causes.
        Unknown(nsp, frame, error);
        Lost(gen, "parse error");
    }

    // The connection ended after it was open. Emits still buffered stay for the next connection.
    void Lost(std::uint64_t gen, const std::string& reason) {
        if (gen != generation) return;
        // Raising the generation first turns away further reports about this connection while the
        // namespaces are being settled.
        Drop();
        std::vector<Ended> ended;
        for (auto& [nsp, ns] : namespaces) {
            Ended e{nsp, ns.connected, {}};
            // Only acknowledgements on the wire fail, as their answers cannot arrive on another
            // connection. Those of buffered emits stay open and their timers keep running.
            for (auto id : ns.inFlight) {
                e.failedAcks.push_back(id);
                CancelAckTimer(ns, id);
            }
            ns.inFlight.clear();
            ns.connected = false;
            // A namespace that was neither connected nor owed an answer has nothing to tell its
            // socket.
            if (e.wasConnected || !e.failedAcks.empty()) ended.push_back(std::move(e));
        }
        ReportEnded(std::move(ended), reason, true);
        // Scheduled after the report, so onDisconnect is handed over before onReconnectAttempt.
        if (!deliberate && options.reconnection) ScheduleReconnect();
    }

    // Every acknowledgement of a namespace, on the wire or buffered, ends here.
    std::vector<std::uint64_t> TakeAllAcks(Namespace& ns) {
        // With ids 3 and 4 in flight and a buffer of one plain emit and one with id 7, the result
        // is 3, 4, 7. The plain emit is discarded without notice. The caller must report the
        // returned ids, or their failure callbacks would not run.
        std::vector<std::uint64_t> ids(ns.inFlight.begin(), ns.inFlight.end());
        for (const auto& out : ns.buffer) {
            if (out.ack) ids.push_back(*out.ack);
        }
        for (auto& [id, timer] : ns.ackTimers) timer->cancel();
        ns.ackTimers.clear();
        ns.inFlight.clear();
        ns.buffer.clear();
        return ids;
    }

    void CancelAckTimer(Namespace& ns, std::uint64_t id) {
        // Having no timer is normal, as emits without a timeout have none. If the timer's handler
        // is already queued, it will find the id neither in flight nor buffered and do nothing.
        if (auto t = ns.ackTimers.find(id); t != ns.ackTimers.end()) {
            t->second->cancel();
            ns.ackTimers.erase(t);
        }
    }

    // Tells the main thread that these namespaces ended, and why.
    void ReportEnded(std::vector<Ended> ended, std::string reason, bool engineClosed) {
        // Posted even when the list is empty, because open_ must still turn false. It does so
        // before the handlers run, which therefore see the manager as closed.
        report([ended = std::move(ended), reason = std::move(reason), engineClosed](SocketIoManager& m) {
            if (engineClosed) m.open_ = false;
            std::weak_ptr<SocketIoManager*> alive = m.self_;
            for (const auto& e : ended) {
                if (auto* socket = m.FindSocket(e.nsp)) socket->Disconnected(e.wasConnected, reason, e.failedAcks);
                if (alive.expired()) return;  // a handler destroyed the manager
            }
        });
    }

    // For an acknowledgement that fails by itself, without the namespace ending.
    void ReportAckFailure(const std::string& nsp, std::uint64_t id, std::string reason) {
        report([nsp, id, reason = std::move(reason)](SocketIoManager& m) {
            if (auto* socket = m.FindSocket(nsp)) socket->FailAcks({id}, reason);
        });
    }

    // A connection attempt failed before the handshake completed.
    void Fail(std::uint64_t gen, const std::string& error, bool /*network*/) {
        if (gen != generation) return;
        // Once the handshake is through, an error is the loss of a live connection, with
        // disconnects to report and ids to fail.
        if (engineOpen) {
            Lost(gen, "transport error");
            return;
        }
        Drop();
        // The names are collected here because the closure runs on the main thread, where the
        // namespaces map must not be read. Buffered emits and their acknowledgements are left for
        // the next attempt.
        std::vector<std::string> waiting;
        for (auto& [nsp, ns] : namespaces) {
            if (ns.wanted) waiting.push_back(nsp);
        }
        report([waiting, error](SocketIoManager& m) {
            std::weak_ptr<SocketIoManager*> alive = m.self_;
            for (const auto& nsp : waiting) {
                if (auto* socket = m.FindSocket(nsp); socket && socket->onConnectError) {
                    auto call = socket->onConnectError;
                    call(*socket, nlohmann::json{{"message", error}});
                    if (alive.expired()) return;
                }
            }
        });
        if (!deliberate && options.reconnection) ScheduleReconnect();
    }

    // Cuts the link at once but leaves the namespaces, deliberate and reconnecting as they are:
    // Connect calls this too, in the middle of a retry, and needs them intact.
    void Drop() {
        ++generation;  // callbacks of the old connection are ignored from here on
        if (connection) connection->Kill();
        connection.reset();
        connecting = false;
        engineOpen = false;
        pendingBinary.reset();
        attachments.clear();
        pingTimer.cancel();
        handshakeTimer.cancel();
    }

    void ScheduleReconnect() {
        // A negative limit means no limit. With a limit of 3, counts 0, 1 and 2 schedule tries 1
        // to 3, and the next call gives up; a limit of 0 gives up without a try.
        if (options.reconnectionAttempts >= 0 && backoff.attempts() >= options.reconnectionAttempts) {
            reconnecting = false;
            // A later Open() starts again from the shortest delay.
            backoff.Reset();
            report([](SocketIoManager& m) {
                if (auto call = m.onReconnectFailed) call();
            });
            return;
        }
        reconnecting = true;
        auto delay = backoff.Next();
        int attempt = backoff.attempts();
        reconnectTimer.expires_after(delay);
        reconnectTimer.async_wait([this, attempt, delay](boost::system::error_code ec) {
            // Shut cancels the timer, which sets the error code; the second test covers a handler
            // that was already queued by then.
            if (ec || deliberate) return;
            report([attempt, delay](SocketIoManager& m) {
                if (auto call = m.onReconnectAttempt) call(attempt, delay);
            });
            Connect();
        });
    }

    // The disconnect packets must be written before Shut lets go of the link, which then sends
    // them ahead of the close. Buffered emits are discarded and their acknowledgements fail like
    // those on the wire.
    void Close() {
        std::vector<Ended> ended;
        for (auto& [nsp, ns] : namespaces) {
            bool was = ns.connected;
            if (was) {
                SocketIoPacket p;
                p.type = SocketIoPacketType::Disconnect;
                p.nsp = nsp;
                Write("4" + EncodeSocketIoPacket(p));
            }
            ns.connected = false;
            auto failed = TakeAllAcks(ns);
            if (was || !failed.empty()) ended.push_back(Ended{nsp, was, std::move(failed)});
        }
        Shut();
        ReportEnded(std::move(ended), "io client disconnect", true);
    }

    // With no namespace left to serve, the connection goes, as a deliberate close.
    void CloseIfIdle() {
        // A single wanted namespace, even one not yet connected, keeps the link up.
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
        // The link finishes its queue and closes by itself after this pointer is gone, held by its
        // own handlers. The raised generation keeps anything it still receives from being handled.
        if (connection) connection->CloseGracefully();
        connection.reset();
        ++generation;
        connecting = false;
        engineOpen = false;
        pendingBinary.reset();
        attachments.clear();
        pingTimer.cancel();
        handshakeTimer.cancel();
    }

    void JoinNamespace(const std::string& nsp, nlohmann::json auth) {
        auto& ns = namespaces[nsp];
        // Asking for a wanted namespace again with null auth, only to get its socket, keeps the
        // stored data. Non-null data replaces it and is used at the next connect packet.
        if (!auth.is_null() || !ns.wanted) ns.auth = std::move(auth);
        if (ns.wanted && (ns.connected || ns.connectSent)) return;
        // Must precede Open(): an attempt can fail at once, as with an unreadable CA file, and
        // Fail tells only the wanted namespaces. OnHandshake goes by the same flag.
        ns.wanted = true;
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
        // Must come before the entry is overwritten below, which would lose the ids that still
        // have to be reported as failed.
        auto failed = TakeAllAcks(it->second);
        it->second = Namespace{};
        CloseIfIdle();
        if (was || !failed.empty()) ReportEnded({Ended{nsp, was, std::move(failed)}}, "io client disconnect", false);
    }

    void Send(const std::string& nsp, Outgoing out, std::optional<std::chrono::milliseconds> ackTimeout) {
        auto it = namespaces.find(nsp);
        // For a namespace that is not wanted nothing is buffered: an emit with an acknowledgement
        // fails at once, a plain one is dropped.
        if (it == namespaces.end() || !it->second.wanted) {
            if (out.ack) ReportAckFailure(nsp, *out.ack, "socket has been disconnected");
            return;
        }
        auto& ns = it->second;
        if (out.ack && ackTimeout) {
            // As the reference client's timeout(): the time runs from the emit, buffered or not.
            auto timer = std::make_shared<asio::steady_timer>(ioc, *ackTimeout);
            std::uint64_t id = *out.ack;
            ns.ackTimers[id] = timer;
            // The handler captures its own timer, so the timer outlives the erase from ackTimers
            // inside it.
            timer->async_wait([this, nsp, id, timer](boost::system::error_code ec) {
                if (ec) return;
                auto n = namespaces.find(nsp);
                if (n == namespaces.end()) return;
                n->second.ackTimers.erase(id);
                // The timeout is reported only if the id is still on the wire or in the buffer;
                // otherwise its outcome was already decided.
                bool pending = n->second.inFlight.erase(id) > 0;
                auto& buffer = n->second.buffer;
                auto queued = std::find_if(buffer.begin(), buffer.end(), [id](const Outgoing& o) { return o.ack == id; });
                if (queued != buffer.end()) {
                    buffer.erase(queued);  // not worth sending any more
                    pending = true;
                }
                if (pending) ReportAckFailure(nsp, id, "operation has timed out");
            });
        }
        // Emits that arrive before the namespace is connected keep their order in the buffer and
        // are sent when the server accepts it.
        if (engineOpen && ns.connected) SendNow(nsp, ns, std::move(out));
        else ns.buffer.push_back(std::move(out));
    }

    // Puts a packet on the wire, unless a frame of it is more than the server takes: the server
    // would drop the connection for it.
    void SendNow(const std::string& nsp, Namespace& ns, Outgoing out) {
        // The frames are checked before the first is written: a text frame sent without its
        // oversized attachment would leave the server waiting. The limit is inclusive, so with
        // 1000000 a frame of that size goes and one byte more is refused.
        for (const auto& [data, binary] : out.frames) {
            if (serverMaxPayload == 0 || data.size() <= serverMaxPayload) continue;
            std::string error = "Emit of " + std::to_string(data.size()) + " bytes not sent: the server takes at most " +
                                std::to_string(serverMaxPayload) + " (its maxPayload)";
            if (out.ack) {
                // The id is not yet in inFlight here, so only its timer has to be cleared.
                CancelAckTimer(ns, *out.ack);
                ReportAckFailure(nsp, *out.ack, error);
            }
            report([nsp, error](SocketIoManager& m) {
                if (auto* socket = m.FindSocket(nsp); socket && socket->onError) {
                    auto call = socket->onError;
                    call(*socket, error);
                }
            });
            return;
        }
        if (out.ack) ns.inFlight.insert(*out.ack);
        for (auto& [data, binary] : out.frames) Write(std::move(data), binary);
    }
};

// Start, Secure, Upgrade and Read follow one another, each step started by the completion of the
// one before. The handlers hold the link through self, so it lives until its last operation has
// ended, even after Network let go of it.
template <class Ws>
struct SocketIoManager::Network::Link : Connection, std::enable_shared_from_this<Link<Ws>> {
    Network& net;
    std::uint64_t gen;
    tcp::resolver resolver;
    Ws ws;
    beast::flat_buffer buffer;
    // The front element is the message being written, and Beast reads its bytes until the write
    // completes. A deque lets more be appended without moving it; a vector could move it and leave
    // the buffer dangling.
    std::deque<std::pair<std::string, bool>> writes;  // data, binary
    bool writing = false;
    bool closeAfterWrites = false;
    // Once set, the link takes no more writes and its remaining handlers report nothing to net.
    bool dead = false;

    // The arguments go on to the stream: the io context for a plain link, the io context and the
    // TLS context for a secure one.
    template <class... StreamArgs>
    Link(Network& network, std::uint64_t generation, StreamArgs&&... args)
        : net(network), gen(generation), resolver(network.ioc), ws(std::forward<StreamArgs>(args)...) {}

    auto& Tcp() { return beast::get_lowest_layer(ws); }

    void Start() override {
        auto self = this->shared_from_this();
        resolver.async_resolve(net.url.host, net.url.port, [self](beast::error_code ec, tcp::resolver::results_type results) {
            if (ec) return self->Failed("Cannot resolve " + self->net.url.host + ": " + ec.message());
            // This deadline also covers the TLS handshake and is lifted in Upgrade. The name
            // lookup before it is bounded only by handshakeTimer.
            self->Tcp().expires_after(self->net.options.timeout);
            self->Tcp().async_connect(results, [self](beast::error_code ec2, const tcp::endpoint&) {
                if (ec2) return self->Failed("Cannot connect to " + self->net.url.host + ":" + self->net.url.port + ": " + ec2.message());
                // Small frames go out at once: with Nagle's algorithm an emit waits for the
                // server's delayed acknowledgement of the previous one (tens of milliseconds).
                beast::error_code ignored;
                self->Tcp().socket().set_option(tcp::no_delay(true), ignored);
                self->Secure();
            });
        });
    }

    void Secure() {
        auto self = this->shared_from_this();
        // Decided at compile time, since a plain stream has no TLS layer and the code of this
        // branch would not compile for it.
        if constexpr (std::is_same_v<Ws, websocket::stream<beast::ssl_stream<beast::tcp_stream>>>) {
            auto& stream = ws.next_layer();
            // Sent in the TLS hello, so a server with several names can choose the right
            // certificate; it has to be set before the handshake.
            if (!SSL_set_tlsext_host_name(stream.native_handle(), net.url.host.c_str()))
                return Failed("Cannot set the TLS server name");
            // OpenSSL checks the name itself, so a mismatch is a verify result it can name.
            X509_VERIFY_PARAM* param = SSL_get0_param(stream.native_handle());
            boost::system::error_code notIp;
            // Used only for its error code: a host that parses as an IP address is matched against
            // the certificate's addresses, anything else against its host names.
            asio::ip::make_address(net.url.host, notIp);
            int named = notIp ? X509_VERIFY_PARAM_set1_host(param, net.url.host.c_str(), 0)
                              : X509_VERIFY_PARAM_set1_ip_asc(param, net.url.host.c_str());
            // Going on without the expected name would let a valid certificate of another host
            // pass.
            if (named != 1) return Failed("Cannot set the TLS peer name " + net.url.host);
            stream.async_handshake(asio::ssl::stream_base::client, [self](beast::error_code ec) {
                if (ec) {
                    // As the web requests do: the reason the certificate was refused, not only that it was.
                    std::string error = "TLS handshake failed: " + ec.message();
                    long verify = SSL_get_verify_result(self->ws.next_layer().native_handle());
                    if (verify != X509_V_OK) error += " (" + std::string(X509_verify_cert_error_string(verify)) + ")";
                    return self->Failed(error);
                }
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
        // Idle detection and WebSocket pings are switched off because the Engine.IO ping timer,
        // armed in ArmPing, does that work.
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws.set_option(timeouts);
        auto headers = net.options.extraHeaders;
        ws.set_option(websocket::stream_base::decorator([headers](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "Zephyrcraft");
            // set() replaces a field of the same name, so an extra header can override the user
            // agent above.
            for (const auto& [k, v] : headers) req.set(k, v);
        }));
        // A larger message ends the read with message_too_big, which Read reports before the
        // connection is given up.
        ws.read_message_max(net.options.maxFrameBytes);
        // A message goes out as one frame, masked in large pieces: Beast's defaults (fragments
        // and masking of 4 KB) cost a write each and made a 64 KB emit a dozen system calls.
        ws.auto_fragment(false);
        ws.write_buffer_bytes(256 * 1024);
        std::string hostHeader = net.url.host + ":" + net.url.port;
        ws.async_handshake(hostHeader, net.url.target, [self](beast::error_code ec) {
            if (ec) return self->Failed("WebSocket handshake failed: " + ec.message());
            self->Read();
        });
    }

    void Read() {
        auto self = this->shared_from_this();
        ws.async_read(buffer, [self](beast::error_code ec, std::size_t) {
            // Kill and CloseGracefully set this, so a read that ends because of them is not taken
            // for a loss.
            if (self->dead) return;
            if (ec) {
                bool closed = ec == websocket::error::closed || ec == asio::error::eof || ec == beast::http::error::end_of_stream ||
                              ec == asio::error::connection_reset;
                std::string why = closed ? "transport close" : "transport error";
                // The WebSocket may be up while the Engine.IO handshake is still awaited; a close
                // in that time is a failed attempt and not a loss.
                if (!self->net.engineOpen) return self->Failed("Connection closed during the handshake: " + ec.message());
                self->dead = true;
                if (ec == websocket::error::message_too_big)
                    self->net.Unknown("/", "",
                                      "Frame larger than the limit of " + std::to_string(self->net.options.maxFrameBytes) +
                                          " bytes (SocketIoOptions::maxFrameBytes); the connection is dropped");
                return self->net.Lost(self->gen, why);
            }
            std::string text = beast::buffers_to_string(self->buffer.data());
            // The text was copied out and the buffer emptied first, because the next read would
            // append to what is left.
            self->buffer.consume(self->buffer.size());
            bool binary = !self->ws.got_text();
            self->net.OnFrame(self->gen, std::move(text), binary);
            // Handling the frame may have dropped this link; a new read is started only if it has
            // not.
            if (!self->dead) self->Read();
        });
    }

    // Only the first failure is passed on. Kill sets dead as well, so operations it cancels end
    // here without a report.
    void Failed(const std::string& error) {
        if (dead) return;
        dead = true;
        net.Fail(gen, error, true);
    }

    void Write(std::string data, bool binary) override {
        if (dead) return;
        writes.emplace_back(std::move(data), binary);
        // Beast allows one write at a time on a stream, so while one runs the message only joins
        // the queue and Flush reaches it later.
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
        // The text or binary mode belongs to the stream, so it is set anew before each message.
        ws.binary(writes.front().second);
        ws.async_write(asio::buffer(writes.front().first), [self](beast::error_code ec, std::size_t) {
            // Removed only now, because the write was using its bytes until it completed.
            self->writes.pop_front();
            if (ec) {
                self->writing = false;
                return;  // the read side reports the loss
            }
            self->Flush();
        });
    }

    void CloseGracefully() override {
        dead = true;
        closeAfterWrites = true;
        // If a write is running, Flush calls Shut when the queue is empty.
        if (!writing) Shut();
    }

    void Shut() {
        auto self = this->shared_from_this();
        // Before the upgrade is done there is no WebSocket to close politely, so the socket is
        // simply cut.
        if (!ws.is_open()) return Kill();
        // Sets a two-second deadline for the closing handshake, so that it does not depend on the
        // server's goodwill.
        Tcp().expires_after(std::chrono::seconds(2));
        ws.async_close(websocket::close_code::normal, [self](beast::error_code) { self->Kill(); });
    }

    void Kill() override {
        dead = true;
        // During the name lookup there is no open socket, so closing it would not end that step.
        // Errors below are ignored because the socket may not be connected, or may be closed
        // already.
        resolver.cancel();
        beast::error_code ignored;
        Tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Tcp().socket().close(ignored);
    }
};

void SocketIoManager::Network::Connect() {
    // Raises the generation and clears connecting, so the flag and the copied generation must come
    // after it.
    Drop();
    connecting = true;
    std::uint64_t gen = generation;
    // Plain addresses use no certificates and are not held up by an unreadable CA file.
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
        // The generation and engineOpen tests cover a handler that was already queued when the
        // handshake arrived or the connection was replaced.
        if (!ec && gen == generation && !engineOpen) Fail(gen, "Connection timed out", true);
    });
}

// ---------------------------------------------------------------------------------------------
// The main-thread side

std::string SocketIoSocket::ToString() const {
    return "Socket " + nsp_ + " " + (connected_ ? id_ : std::string("disconnected"));
}

// Ids come from one counter for the whole socket, and handlers of an event are called in the order
// they were added.
SocketIoSocket::HandlerId SocketIoSocket::On(const std::string& event, EventHandler handler) {
    HandlerId id = nextHandlerId_++;
    handlers_[event].emplace_back(id, std::move(handler));
    return id;
}

void SocketIoSocket::Off(const std::string& event, HandlerId id) {
    auto it = handlers_.find(event);
    if (it == handlers_.end()) return;
    // Deliver walks a copy, so a handler removed during a delivery can still be called in that
    // round.
    std::erase_if(it->second, [id](const auto& entry) { return entry.first == id; });
}

void SocketIoSocket::Off(const std::string& event) { handlers_.erase(event); }

// The elements of an array become separate arguments: "move" with [1,2] is sent as ["move",1,2].
// Anything else is one argument, null included, so an array meant as a single argument has to be
// wrapped in another array.
void SocketIoSocket::Emit(const std::string& event, nlohmann::json args, AckCallback ack, AckFailure failed,
                          std::optional<std::chrono::milliseconds> timeout) {
    SocketIoPacket p;
    p.type = SocketIoPacketType::Event;
    p.nsp = nsp_;
    p.data = nlohmann::json::array({event});
    if (args.is_array()) {
        for (auto& a : args) p.data.push_back(std::move(a));
    } else {
        p.data.push_back(std::move(args));
    }
    // Either callback is enough to ask for an answer. With neither there is no id, and a timeout
    // has no effect. The pair is stored before the packet is sent, so that an answer finds it.
    if (ack || failed) {
        p.id = nextAckId_++;
        acks_[*p.id] = {std::move(ack), std::move(failed)};
    }
    manager_.SendPacket(std::move(p), timeout);
}

void SocketIoSocket::Ack(const SocketIoPacket& packet, nlohmann::json args) {
    // The sender asked for no answer, so there is nothing to send.
    if (!packet.id) return;
    SocketIoPacket p;
    p.type = SocketIoPacketType::Ack;
    p.nsp = nsp_;
    p.id = packet.id;
    p.data = args.is_array() ? std::move(args) : nlohmann::json::array({std::move(args)});
    manager_.SendPacket(std::move(p));
}

void SocketIoSocket::Disconnect() {
    SocketIoManager::Network* network = manager_.network_.get();
    // Copied because the closure runs later on the network thread. The raw network pointer is good
    // there, since the manager joins that thread before it destroys the object.
    std::string nsp = nsp_;
    network->Post([network, nsp] { network->LeaveNamespace(nsp); });
}

// Handlers may destroy the manager, and this socket with it: each handler is called from a copy,
// and nothing of the socket is touched once the manager's life token is gone.
void SocketIoSocket::Deliver(const SocketIoPacket& packet) {
    std::weak_ptr<SocketIoManager*> alive = manager_.self_;
    switch (packet.type) {
        case SocketIoPacketType::Connect:
            // Set before the handler runs, so that onConnect sees the socket connected and with
            // its id.
            connected_ = true;
            id_ = packet.data.at("sid").get<std::string>();  // the network side lets no connect without one through
            if (auto call = onConnect) call(*this);
            break;
        case SocketIoPacketType::Disconnect: break;  // reported through Disconnected
        case SocketIoPacketType::ConnectError:
            if (auto call = onConnectError) call(*this, packet.data);
            break;
        case SocketIoPacketType::Event:
        case SocketIoPacketType::BinaryEvent: {
            auto it = handlers_.find(packet.EventName());
            if (it == handlers_.end()) return;
            auto args = packet.Arguments();
            // A handler may add or remove handlers; walk a copy.
            auto handlers = it->second;
            for (auto& [id, handler] : handlers) {
                handler(*this, packet, args);
                // Covers a handler that destroyed the manager; the handlers and arguments being
                // walked are local copies and do not depend on the socket.
                if (alive.expired()) return;
            }
            break;
        }
        case SocketIoPacketType::Ack:
        case SocketIoPacketType::BinaryAck: {
            if (!packet.id) return;
            auto it = acks_.find(*packet.id);
            if (it == acks_.end()) return;
            // Moved out and erased before the call, so the callback may emit again and change
            // acks_. The failure callback goes with the entry, so just one of the two runs.
            auto callback = std::move(it->second.first);
            acks_.erase(it);
            if (callback) callback(packet.Arguments());
            break;
        }
    }
}

void SocketIoSocket::Disconnected(bool wasConnected, const std::string& reason, const std::vector<std::uint64_t>& failedAcks) {
    std::weak_ptr<SocketIoManager*> alive = manager_.self_;
    // The network side says whether the namespace was connected; a socket that was still waiting
    // hears no onDisconnect, only its failed acknowledgements, which come after that call
    // otherwise.
    if (wasConnected) {
        connected_ = false;
        id_.clear();
        if (auto call = onDisconnect) call(*this, reason);
        if (alive.expired()) return;
    }
    FailAcks(failedAcks, reason);
}

void SocketIoSocket::FailAcks(const std::vector<std::uint64_t>& ids, const std::string& reason) {
    std::weak_ptr<SocketIoManager*> alive = manager_.self_;
    for (auto id : ids) {
        auto it = acks_.find(id);
        // An id without an entry is already settled and is skipped.
        if (it == acks_.end()) continue;
        auto failed = std::move(it->second.second);
        acks_.erase(it);
        if (failed) failed(reason);
        if (alive.expired()) return;
    }
}

// Must run on the world's thread, since Network takes its random seed from the current
// WorldContext. The address and headers are checked before Network is built, so when they are
// refused no thread has been started.
SocketIoManager::SocketIoManager(std::string url, MainThreadPoster post, SocketIoOptions options)
    : url_(std::move(url)), post_(std::move(post)), self_(std::make_shared<SocketIoManager*>(this)) {
    if (!post_) throw std::invalid_argument("A socket manager needs a way to reach the main thread");
    auto parsed = ParseUrl(url_, options);
    CheckHeaders(options.extraHeaders);
    network_ = std::make_unique<Network>(std::move(parsed), std::move(options));
    std::weak_ptr<SocketIoManager*> weak = self_;
    MainThreadPoster poster = post_;
    network_->report = [weak, poster](std::function<void(SocketIoManager&)> call) {
        // The poster may run this after the manager is gone; the weak pointer then yields nothing
        // and the call is skipped.
        poster([weak, call = std::move(call)] {
            // The lock is not held through the call, so a handler destroying the manager ends
            // its life token at once and the call sees that.
            SocketIoManager* manager = nullptr;
            if (auto self = weak.lock()) manager = *self;
            if (manager) call(*manager);
        });
    };
}

SocketIoManager::~SocketIoManager() {
    // Ending the life token first makes reports already posted do nothing. The raw pointer they
    // use is not guarded beyond that check, so the manager must be destroyed on the thread that
    // runs them.
    self_.reset();
    network_->Stop();
}

// "" becomes "/", and "chat" and "/chat" both become "/chat", so they share one socket object. A
// join is posted on each call, which is also how a socket that was disconnected is brought back.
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
    // Both steps run in one handler, so no handshake can be processed between them. Marking the
    // known namespaces wanted also brings back those the server closed or refused; OnHandshake
    // then sends their connect packets.
    network->Post([network] {
        network->Open();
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

void SocketIoManager::SendPacket(SocketIoPacket packet, std::optional<std::chrono::milliseconds> ackTimeout) {
    Network::Outgoing out;
    // Only an event's id is ours to wait for. The id in an outgoing acknowledgement belongs to the
    // server and could otherwise be confused with one of our own.
    out.ack = packet.type == SocketIoPacketType::Event ? packet.id : std::nullopt;
    std::vector<std::string> binaries = TakeBinaryAttachments(packet);
    // The text frame goes first and its binary frames follow, the same order OnFrame expects from
    // the server.
    out.frames.emplace_back("4" + EncodeSocketIoPacket(packet), false);
    for (auto& b : binaries) out.frames.emplace_back(std::move(b), true);
    Network* network = network_.get();
    network->Post([network, nsp = packet.nsp, out = std::move(out), ackTimeout]() mutable {
        network->Send(nsp, std::move(out), ackTimeout);
    });
}

void SocketIoManager::Report(std::function<void(SocketIoManager&)> call) { network_->report(std::move(call)); }

}  // namespace engine
