/*
 * Runs the Socket.IO client against Node server processes on this machine and checks events,
 * acknowledgements, reconnection and the reasons given when a connection ends. Handlers reach a
 * test through the world's main thread queue, so nothing is delivered unless the world is stepped;
 * the tests therefore wait by stepping until a condition holds or a limit runs out. Faults are
 * made by pausing, killing or restarting the server process. A second, scripted server sends
 * malformed handshakes and packets. The last tests need no server: they check the backoff
 * arithmetic and what the manager's constructor refuses.
 */
#include "engine/net/socket_io_client.hpp"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "engine/core/main_thread_queue.hpp"
#include "tests/support/peer_process.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/step_until.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::SocketIoManager;
using engine::SocketIoOptions;
using engine::SocketIoSocket;
using nlohmann::json;
using testsupport::PeerProcess;

// A free function, so that the fixture for the server's limit, which does not derive from the main
// client fixture, can use the same settings.
SocketIoOptions SocketIoClientTestOptions() {
    SocketIoOptions o;
    o.reconnectionDelay = std::chrono::milliseconds(100);
    o.reconnectionDelayMax = std::chrono::milliseconds(400);
    o.timeout = std::chrono::milliseconds(3000);
    return o;
}

// Short pings and delays keep the whole suite to a few seconds.
class SocketIoClientTest : public testsupport::WorldFixture {
protected:
    SocketIoClientTest() : server_(PeerProcess::Node("socketio_server.js", {"0", "300", "200"})) {}

    // Each manager posts its callbacks to this world's queue, so they run on the thread that steps
    // the world and may touch a test's locals without locks.
    std::unique_ptr<SocketIoManager> Manager(SocketIoOptions options = Fast()) {
        return std::make_unique<SocketIoManager>(server_.Url("/socket.io/"), world().Extension<engine::MainThreadQueue>().Poster(),
                                                 std::move(options));
    }
    static SocketIoOptions Fast() { return SocketIoClientTestOptions(); }
    // False when the limit passes first, which is why callers wrap it in ASSERT_TRUE: the lines
    // that follow rely on the condition.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        return testsupport::StepUntil(world(), done, limit);
    }
    void StepFor(std::chrono::milliseconds span) { testsupport::StepFor(world(), span); }

    // Records a socket's disconnect reasons and its manager's reconnection attempts.
    struct Watch {
        // The callbacks capture this object's address, so it must not be copied or moved while
        // they are set. They also replace callbacks set on the same socket and manager before.
        Watch(SocketIoManager& manager, SocketIoSocket& socket) {
            socket.onDisconnect = [this](SocketIoSocket&, const std::string& reason) { reasons.push_back(reason); };
            manager.onReconnectAttempt = [this](int, std::chrono::milliseconds) { ++attempts; };
        }
        std::vector<std::string> reasons;
        int attempts = 0;
    };

    PeerProcess server_;
};

TEST_F(SocketIoClientTest, EventsBothWaysAndAcknowledgements) {
    auto manager = Manager();
    auto& socket = manager->Socket();
    std::vector<std::string> order;
    json welcome, echoed, acked;
    std::thread::id handlerThread;
    socket.onConnect = [&](SocketIoSocket& s) {
        // Gives "connect 1" only if the session id is already set when the handler runs, and
        // "connect 0" otherwise.
        order.push_back("connect " + std::to_string(!s.id().empty()));
        handlerThread = std::this_thread::get_id();
    };
    socket.On("welcome", [&](SocketIoSocket&, const engine::SocketIoPacket&, const json& args) {
        order.push_back("welcome");
        welcome = args;
    });
    socket.On("echo", [&](SocketIoSocket&, const engine::SocketIoPacket& p, const json& args) {
        order.push_back("echo");
        EXPECT_EQ(p.EventName(), "echo");
        echoed = args;
    });
    // Emitted before the connection is up: held back, then sent.
    socket.Emit("echo", json::array({"hi <there>", 42, json{{"k", true}}}));
    // Also emitted before the connection is up; its callback takes the place of an event handler
    // and receives the arguments of the answer.
    socket.Emit("ack", json::array({"a", 1}), [&](const json& args) {
        order.push_back("ack");
        acked = args;
    });
    ASSERT_TRUE(StepUntil([&] { return !acked.is_null() && !echoed.is_null(); }));
    // Proves that the handler ran on the thread stepping the world and not on a network thread.
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    // The server's own welcome comes ahead of the answers, as the held-back emits leave only after
    // the connection is up, in the order they were made.
    EXPECT_EQ(order, (std::vector<std::string>{"connect 1", "welcome", "echo", "ack"}));
    EXPECT_EQ(welcome[0]["id"], socket.id());
    EXPECT_EQ(echoed, json::array({"hi <there>", 42, json{{"k", true}}}));
    EXPECT_EQ(acked, json::array({"a", 1}));
    EXPECT_TRUE(manager->open());
    EXPECT_EQ(socket.ToString(), "Socket / " + socket.id());

    // The server's own acknowledgement requests are answered.
    json answer;
    // Handlers can be added on a live socket. Here the roles are swapped: the server asks, and the
    // packet's id ties the answer to its question.
    socket.On("question", [&](SocketIoSocket& s, const engine::SocketIoPacket& p, const json& args) {
        EXPECT_EQ(args, json::array({"six times seven?"}));
        EXPECT_TRUE(p.id.has_value());
        s.Ack(p, json::array({42, "sure"}));
    });
    socket.On("answer", [&](SocketIoSocket&, const engine::SocketIoPacket&, const json& args) { answer = args; });
    // Makes the server send "question"; what the handler acknowledges comes back as "answer",
    // which shows that it arrived.
    socket.Emit("ask");
    ASSERT_TRUE(StepUntil([&] { return !answer.is_null(); }));
    EXPECT_EQ(answer, json::array({42, "sure"}));
}

TEST_F(SocketIoClientTest, NamespacesAndConnectErrors) {
    auto manager = Manager();
    auto& chat = manager->Socket("/chat");
    // The second argument is the data sent along when joining the namespace, which the server uses
    // to accept or refuse.
    auto& refused = manager->Socket("/private", json{{"token", "wrong"}});
    std::string said;
    json error;
    chat.On("said", [&](SocketIoSocket&, const engine::SocketIoPacket&, const json& args) { said = args[0]; });
    refused.onConnectError = [&](SocketIoSocket&, const json& e) { error = e; };
    chat.Emit("say", json::array({"hello"}));
    ASSERT_TRUE(StepUntil([&] { return !said.empty() && !error.is_null(); }));
    EXPECT_EQ(said, "chat: hello");
    EXPECT_EQ(error["message"], "not authorized");
    EXPECT_FALSE(refused.connected());
    // Both namespaces share one connection, and refusing one leaves the other working.
    EXPECT_TRUE(chat.connected());

    // Without the leading slash it still names the same namespace, so the same socket comes back,
    // and it tries again with the new token.
    auto& allowed = manager->Socket("private", json{{"token", "letmein"}});
    EXPECT_EQ(&allowed, &refused);
    ASSERT_TRUE(StepUntil([&] { return allowed.connected(); }));
}

// The TCP_NODELAY setting of this process's connections to a loopback port, one per connection.
std::vector<int> NoDelayOfConnectionsTo(int port) {
    std::vector<int> found;
    // On Linux this directory has one entry per open descriptor, named by its number. It lets the
    // test find the client's socket without access to the manager's insides.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::stoi(entry.path().filename().string());
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        // Skips files, pipes, unconnected sockets and other address families. For those that are
        // not sockets getpeername simply fails.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET) continue;
        // The port in the address is in network byte order and must be converted before it is
        // compared.
        if (ntohs(peer.sin_port) != port) continue;
        int flag = 0;
        socklen_t flagLength = sizeof flag;
        // Stored as 0 or 1 whatever nonzero value the system reports, so that callers can compare
        // with 1.
        if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &flag, &flagLength) == 0) found.push_back(flag != 0);
    }
    return found;
}

// Without TCP_NODELAY an emit of a few kilobytes waits for the server's delayed acknowledgement.
TEST_F(SocketIoClientTest, ConnectionSendsWithoutNagleDelay) {
    auto manager = Manager();
    auto& socket = manager->Socket();
    ASSERT_TRUE(StepUntil([&] { return socket.connected(); }));
    // Comparing the whole list also checks that there is exactly one connection to the server.
    EXPECT_EQ(NoDelayOfConnectionsTo(server_.port()), std::vector<int>{1});
}

TEST_F(SocketIoClientTest, ServerDisconnectIsFinal) {
    auto manager = Manager();
    auto& socket = manager->Socket();
    Watch watch(*manager, socket);
    auto& reasons = watch.reasons;
    auto& attempts = watch.attempts;
    ASSERT_TRUE(StepUntil([&] { return socket.connected(); }));
    // Asks the server to disconnect this socket, which is different from losing the connection:
    // the client must not try again.
    socket.Emit("kick");
    ASSERT_TRUE(StepUntil([&] { return !reasons.empty(); }));
    // The first reconnection would come after at most 150 ms (100 ms and half of it as jitter), so
    // 300 ms is enough to see a wrong one.
    StepFor(std::chrono::milliseconds(300));
    EXPECT_EQ(reasons, (std::vector<std::string>{"io server disconnect"}));
    EXPECT_FALSE(socket.connected());
    EXPECT_EQ(attempts, 0);
}

TEST_F(SocketIoClientTest, ReconnectsAfterTheServerComesBack) {
    auto manager = Manager();
    auto& socket = manager->Socket();
    std::vector<std::string> reasons;
    std::vector<std::chrono::milliseconds> delays;
    int reconnectedAfter = 0, connects = 0;
    socket.onConnect = [&](SocketIoSocket&) { ++connects; };
    socket.onDisconnect = [&](SocketIoSocket&, const std::string& reason) { reasons.push_back(reason); };
    manager->onReconnectAttempt = [&](int, std::chrono::milliseconds d) { delays.push_back(d); };
    manager->onReconnect = [&](int n) { reconnectedAfter = n; };
    ASSERT_TRUE(StepUntil([&] { return socket.connected(); }));

    server_.Kill();
    ASSERT_TRUE(StepUntil([&] { return !reasons.empty(); }));
    EXPECT_EQ(reasons[0], "transport close");
    // Two attempts must fail while the server is down, or there would be no second delay to
    // compare.
    ASSERT_TRUE(StepUntil([&] { return delays.size() >= 2; }));
    server_.Restart();
    // Counts connects instead of asking for connected(), so that the first connection cannot
    // satisfy the wait.
    ASSERT_TRUE(StepUntil([&] { return connects == 2; }));
    // At least two, as two attempts were already announced before the restart; more may have
    // failed while the server was starting.
    EXPECT_GE(reconnectedAfter, 2);
    // Growing waits within the jitter: 100 ms +-50 %, then 200 ms +-50 %, capped at 400 ms.
    EXPECT_GE(delays[0].count(), 50);
    EXPECT_LE(delays[0].count(), 150);
    EXPECT_GE(delays[1].count(), 100);
    EXPECT_LE(delays[1].count(), 300);

    bool echoed = false;
    // The same socket object goes on after a reconnection: it takes new handlers and emits without
    // being created again.
    socket.On("echo", [&](SocketIoSocket&, const engine::SocketIoPacket&, const json&) { echoed = true; });
    socket.Emit("echo", json::array({1}));
    ASSERT_TRUE(StepUntil([&] { return echoed; }));
}

TEST_F(SocketIoClientTest, SilentServerIsDeclaredLost) {
    auto manager = Manager();
    auto& socket = manager->Socket();
    std::vector<std::string> reasons;
    int connects = 0;
    socket.onConnect = [&](SocketIoSocket&) { ++connects; };
    socket.onDisconnect = [&](SocketIoSocket&, const std::string& reason) { reasons.push_back(reason); };
    ASSERT_TRUE(StepUntil([&] { return socket.connected(); }));
    // A paused process keeps its TCP connection open, so no close arrives. Only the missing pings
    // can tell the client that the server is gone.
    server_.Pause();
    ASSERT_TRUE(StepUntil([&] { return !reasons.empty(); }, std::chrono::milliseconds(3000)));
    EXPECT_EQ(reasons[0], "ping timeout");
    // Once the server runs again the client must return by itself, so a ping timeout is handled
    // like a lost connection and not like a deliberate close.
    server_.Resume();
    ASSERT_TRUE(StepUntil([&] { return connects == 2; }));
}

TEST_F(SocketIoClientTest, DeliberateCloseDoesNotReconnect) {
    auto manager = Manager();
    auto& socket = manager->Socket();
    Watch watch(*manager, socket);
    auto& reasons = watch.reasons;
    auto& attempts = watch.attempts;
    ASSERT_TRUE(StepUntil([&] { return socket.connected(); }));
    manager->Close();
    ASSERT_TRUE(StepUntil([&] { return !reasons.empty(); }));
    // Longer than the longest first delay of 150 ms, so an unwanted attempt would have been
    // counted by now.
    StepFor(std::chrono::milliseconds(400));
    EXPECT_EQ(reasons, (std::vector<std::string>{"io client disconnect"}));
    EXPECT_EQ(attempts, 0);
    EXPECT_FALSE(manager->open());

    // Closing is not final for the manager: after Open the same socket connects again.
    manager->Open();
    ASSERT_TRUE(StepUntil([&] { return socket.connected(); }));
}

TEST_F(SocketIoClientTest, UnreachableServerReportsAndShutsDownPromptly) {
    server_.Pause();  // the kernel accepts the connection; nobody answers the handshake
    auto options = Fast();
    // Far above the two seconds allowed below, so a quick shutdown cannot be explained by the
    // connection attempt timing out.
    options.timeout = std::chrono::milliseconds(20000);
    auto manager = Manager(options);
    manager->Socket();
    // Gives the client time to connect and get stuck waiting for the handshake before it is
    // destroyed.
    StepFor(std::chrono::milliseconds(100));
    auto before = std::chrono::steady_clock::now();
    // The destructor has to break off the pending handshake instead of waiting for it.
    manager.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    server_.Resume();

    PeerProcess gone = PeerProcess::Node("socketio_server.js");
    // Taken while the process runs; after the kill nobody listens on that port, so connecting is
    // refused at once instead of hanging.
    std::string url = gone.Url("/");
    gone.Kill();
    auto refused = std::make_unique<SocketIoManager>(url, world().Extension<engine::MainThreadQueue>().Poster(), Fast());
    json error;
    int attempts = 0;
    auto& socket = refused->Socket();
    socket.onConnectError = [&](SocketIoSocket&, const json& e) { error = e; };
    refused->onReconnectAttempt = [&](int, std::chrono::milliseconds) { ++attempts; };
    // By the first reconnection attempt the failed connection has already been reported, so the
    // error can be read below.
    ASSERT_TRUE(StepUntil([&] { return attempts >= 1; }));
    EXPECT_NE(error["message"].get<std::string>().find("Cannot connect"), std::string::npos) << error;
    refused.reset();  // while waiting to reconnect
}

// Handlers may close the connection or destroy the manager, whichever socket they run on; what
// runs after must not touch what is gone (ASan sees it when it does).
TEST_F(SocketIoClientTest, HandlersMayCloseOrDestroyTheConnection) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "close");
        auto manager = Manager();
        auto& socket = manager->Socket();
        int later = 0;
        bool first = false;
        // Two handlers for one event run in the order they were added; this one closes or destroys
        // while the second is still due.
        socket.On("welcome", [&](SocketIoSocket&, const engine::SocketIoPacket&, const json&) {
            // Set before the manager goes, so that the handler touches none of its captures once
            // the manager holding it is destroyed.
            first = true;
            if (destroy) manager.reset();
            else manager->Close();
        });
        // Reads the socket's namespace on purpose: if this ran after the manager was destroyed,
        // the read would touch freed memory.
        socket.On("welcome", [&](SocketIoSocket& s, const engine::SocketIoPacket&, const json&) { later += !s.nsp().empty(); });
        ASSERT_TRUE(StepUntil([&] { return first; }));
        // Leaves time for a handler that runs too late to show itself.
        StepFor(std::chrono::milliseconds(50));
        EXPECT_EQ(later, destroy ? 0 : 1);  // a closed socket's handlers go on; a destroyed one's do not
    }
}

TEST_F(SocketIoClientTest, DisconnectHandlersMayDestroyTheManager) {
    auto manager = Manager();
    auto& main = manager->Socket();
    auto& chat = manager->Socket("/chat");
    ASSERT_TRUE(StepUntil([&] { return main.connected() && chat.connected(); }));
    int reports = 0;
    // Both sockets get a copy of this, as it is not certain which one hears of the loss first.
    auto destroying = [&](SocketIoSocket& s, const std::string&) {
        // Reads the socket before destroying it; nothing may use it after the reset.
        reports += !s.nsp().empty();
        manager.reset();
    };
    main.onDisconnect = destroying;
    chat.onDisconnect = destroying;
    server_.Kill();
    ASSERT_TRUE(StepUntil([&] { return manager == nullptr; }));
    StepFor(std::chrono::milliseconds(50));
    // The first handler destroys both sockets, so the second must never be called.
    EXPECT_EQ(reports, 1);
}

// Every acknowledgement asked for ends once: with the answer, or with why none will come.
struct AckLog {
    std::vector<std::string> ended;
    // The callback captures the log's address and its own copy of the name, so the log has to stay
    // in place until the acknowledgement has ended.
    SocketIoSocket::AckCallback Answer(const std::string& name) {
        return [this, name](const json& args) { ended.push_back(name + " answered " + args.dump()); };
    }
    SocketIoSocket::AckFailure Failure(const std::string& name) {
        return [this, name](const std::string& reason) { ended.push_back(name + " failed " + reason); };
    }
};

// Runs the same four emits through three ways of losing the connection. Each pending
// acknowledgement must fail exactly once, with the same reason a disconnect handler would get.
TEST_F(SocketIoClientTest, PendingAcknowledgementsFailWithTheDisconnectReason) {
    struct Case {
        const char* how;
        std::string reason;
    } cases[] = {{"pause", "ping timeout"}, {"kill", "transport close"}, {"close", "io client disconnect"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The first case uses the server the fixture started. The later ones start it anew, since
        // "kill" leaves no process for "close" to connect to.
        if (std::string(c.how) != "pause") server_.Restart();
        auto options = Fast();
        // Keeps the client from coming back, so the loss of the connection is the only thing that
        // can end the waiting acknowledgements.
        options.reconnection = false;
        auto manager = Manager(options);
        auto& socket = manager->Socket();
        AckLog log;
        socket.Emit("ack", json::array({"early"}), log.Answer("early"), log.Failure("early"));
        // The answer shows that the connection is up, so what follows tests a live connection and
        // not emits still held back.
        ASSERT_TRUE(StepUntil([&] { return log.ended.size() == 1; }));
        // "sink" is never acknowledged: these wait until the connection goes.
        for (int i = 0; i < 3; ++i) socket.Emit("sink", json::array({i}), log.Answer("sink"), log.Failure("sink"));
        // Time for the three packets to leave, so that they are waiting for answers when the
        // connection goes.
        StepFor(std::chrono::milliseconds(50));
        if (std::string(c.how) == "pause") server_.Pause();
        if (std::string(c.how) == "kill") server_.Kill();
        if (std::string(c.how) == "close") manager->Close();
        // One answered and three failed. The limit leaves room for the ping timeout, the slowest
        // of the three reasons to be noticed.
        ASSERT_TRUE(StepUntil([&] { return log.ended.size() == 4; }, std::chrono::milliseconds(3000))) << testing::PrintToString(log.ended);
        EXPECT_EQ(log.ended, (std::vector<std::string>{"early answered [\"early\"]", "sink failed " + c.reason, "sink failed " + c.reason,
                                                       "sink failed " + c.reason}));
        // Lets the paused process run again, so that the next case can restart it.
        if (std::string(c.how) == "pause") server_.Resume();
    }
}

TEST_F(SocketIoClientTest, AcknowledgementsMayHaveATimeout) {
    auto manager = Manager();
    auto& socket = manager->Socket();
    AckLog log;
    using std::chrono::milliseconds;
    // The server never answers "sink", so only the 100 ms limit can end this one.
    socket.Emit("sink", json::array({1}), log.Answer("unanswered"), log.Failure("unanswered"), milliseconds(100));
    socket.Emit("ack", json::array({2}), log.Answer("answered"), log.Failure("answered"), milliseconds(3000));
    ASSERT_TRUE(StepUntil([&] { return log.ended.size() == 2; }));
    // The first limit has long passed by now; a second ending of either acknowledgement would add
    // a line to the log.
    StepFor(milliseconds(200));
    // The order of the two is not what is tested, so they are sorted before the comparison.
    std::sort(log.ended.begin(), log.ended.end());
    EXPECT_EQ(log.ended, (std::vector<std::string>{"answered answered [2]", "unanswered failed operation has timed out"}));

    // An emit on a namespace the client left cannot be answered.
    socket.Disconnect();
    ASSERT_TRUE(StepUntil([&] { return !socket.connected(); }));
    log.ended.clear();
    // Fails instead of being held back for a later connection, because the client left on purpose.
    socket.Emit("ack", json::array({3}), log.Answer("left"), log.Failure("left"));
    ASSERT_TRUE(StepUntil([&] { return !log.ended.empty(); }));
    EXPECT_EQ(log.ended, std::vector<std::string>{"left failed socket has been disconnected"});
}

// The server takes messages up to its maxPayload: a larger emit would cost the connection.
class SocketIoServerLimitTest : public testsupport::WorldFixture {
protected:
    SocketIoServerLimitTest() : server_(Start()) {}
    // Static, because it runs while the members are being initialised and must not touch the
    // fixture's own state.
    static PeerProcess Start() {
        // Must be set while the server process starts, since a process receives its environment at
        // that moment; so it stays in scope until the return.
        testsupport::ScopedEnv limit("ZC_MAX_PAYLOAD", "1000");
        return PeerProcess::Node("socketio_server.js", {"0", "300", "200"});
    }
    PeerProcess server_;
};

TEST_F(SocketIoServerLimitTest, EmitsOverTheServersLimitAreRefused) {
    auto& world = this->world();
    SocketIoManager manager(server_.Url("/socket.io/"), world.Extension<engine::MainThreadQueue>().Poster(), SocketIoClientTestOptions());
    auto& socket = manager.Socket();
    AckLog log;
    std::vector<std::string> errors, reasons;
    socket.onError = [&](SocketIoSocket&, const std::string& e) { errors.push_back(e); };
    socket.onDisconnect = [&](SocketIoSocket&, const std::string& r) { reasons.push_back(r); };
    // Emitted before the connection is up, when the client cannot know the server's limit yet, so
    // the size must be checked when the packet is about to be sent.
    socket.Emit("ack", json::array({std::string(2000, 'x')}), log.Answer("large"), log.Failure("large"));
    // Shows that refusing the large emit does not hold up the one behind it.
    socket.Emit("ack", json::array({"small"}), log.Answer("small"), log.Failure("small"));
    ASSERT_TRUE(testsupport::StepUntil(world, [&] { return log.ended.size() == 2; }));
    // 4 2 0 ["ack","<2000 x>"]: 2013 bytes.
    const std::string why = "Emit of 2013 bytes not sent: the server takes at most 1000 (its maxPayload)";
    // The text is 3 characters of prefix, 8 for the opening up to the first x, 2000 x and 2 to
    // close, which makes 2013. The refusal ends the acknowledgement as a failure.
    EXPECT_EQ(log.ended, (std::vector<std::string>{"large failed " + why, "small answered [\"small\"]"}));
    EXPECT_EQ(errors, std::vector<std::string>{why});
    // Time for a disconnect to arrive, had the large packet been sent after all.
    testsupport::StepFor(world, std::chrono::milliseconds(100));
    EXPECT_TRUE(reasons.empty());
    EXPECT_TRUE(socket.connected());
}

// Binary values both ways, as binary events and binary acknowledgements, with the npm server
// reading them as Buffers and sending Buffers back.
TEST_F(SocketIoClientTest, BinaryEventsAndAcknowledgementsBothWays) {
    auto manager = Manager();
    auto& socket = manager->Socket();
    json echoed, acked, answer;
    std::vector<std::string> unknown;
    // Collects decoding errors, so that a wait that runs out can say why.
    socket.onUnknownPacket = [&](SocketIoSocket&, const std::string&, const std::string& e) { unknown.push_back(e); };
    socket.On("binary-echo", [&](SocketIoSocket&, const engine::SocketIoPacket& p, const json& args) {
        EXPECT_EQ(p.type, engine::SocketIoPacketType::BinaryEvent);
        echoed = args;
    });
    socket.On("binary-question", [&](SocketIoSocket& s, const engine::SocketIoPacket& p, const json& args) {
        // The client must put the attachments back in their places before the handler runs, so the
        // arguments compare equal as a whole.
        EXPECT_EQ(args, json::array({json::binary({1, 2, 3})}));
        s.Ack(p, json::array({json::binary({4, 2}), "plain"}));
    });
    socket.On("binary-answer", [&](SocketIoSocket&, const engine::SocketIoPacket&, const json& args) { answer = args; });
    // Covers a binary value at the top level, one nested in an object, plain text between them and
    // an empty binary value, which still needs an attachment of its own.
    json sent = json::array({json::binary({1, 2, 3}), json{{"nested", json::binary({0xff})}}, "text", json::binary({})});
    socket.Emit("binary-echo", sent);
    socket.Emit("binary-ack", json::array({json::binary({9, 9, 9})}), [&](const json& args) { acked = args; });
    socket.Emit("ask-binary");
    ASSERT_TRUE(StepUntil([&] { return !echoed.is_null() && !acked.is_null() && !answer.is_null(); })) << testing::PrintToString(unknown);
    // The server puts a description of what it received in front, with bytes in hex; an empty
    // buffer gives "buffer " with nothing behind it. The sent values follow unchanged.
    json expected = json::array({json::array({"buffer 010203", "object", "string", "buffer "})});
    for (const auto& a : sent) expected.push_back(a);
    EXPECT_EQ(echoed, expected);
    // The answer mixes bytes chosen by the server with its description of the bytes it was sent,
    // so both directions are checked at once.
    EXPECT_EQ(acked, json::array({json::binary({0xde, 0xad}), "buffer 090909"}));
    EXPECT_EQ(answer, json::array({json::array({"buffer 0402", "string"})}));
    EXPECT_TRUE(unknown.empty()) << testing::PrintToString(unknown);
}

// What the server's handshake and packets must be; a scripted server sends what a real one
// never does. Each case is a protocol error that ends the connection with a reason.
class SocketIoProtocolTest : public SocketIoClientTest {
protected:
    SocketIoProtocolTest() : raw_(PeerProcess::Node("ws_raw_server.js")) {}

    std::unique_ptr<SocketIoManager> Scripted(const json& script, SocketIoOptions options = Fast()) {
        // The script is played once per connection; without this a client that came back would
        // record its events a second time.
        options.reconnection = false;
        // The script travels in the query of the handshake request, so each manager brings its own
        // and one server process serves them all.
        options.query["script"] = script.dump();
        return std::make_unique<SocketIoManager>(raw_.Url("/socket.io/"), world().Extension<engine::MainThreadQueue>().Poster(), options);
    }

    // Records what a socket reports.
    struct Record {
        // Puts everything a socket can report into one list, so that a test can check the order
        // across different callbacks and the absence of others. The callbacks capture this
        // object's address, so it must stay in place.
        explicit Record(SocketIoSocket& socket) {
            socket.onConnect = [this](SocketIoSocket&) { events.push_back("connect"); };
            socket.onDisconnect = [this](SocketIoSocket&, const std::string& reason) { events.push_back("disconnect " + reason); };
            // An error without a message field gives an empty text here instead of throwing.
            socket.onConnectError = [this](SocketIoSocket&, const json& e) { events.push_back("connect error " + e.value("message", "")); };
            socket.onUnknownPacket = [this](SocketIoSocket&, const std::string&, const std::string& error) {
                events.push_back("unknown " + error);
            };
            socket.On("after", [this](SocketIoSocket&, const engine::SocketIoPacket&, const json& args) { events.push_back("after " + args.dump()); });
        }
        std::vector<std::string> events;
    };

    PeerProcess raw_;
};

TEST_F(SocketIoProtocolTest, HandshakeTimesOutOfRangeAreConnectErrors) {
    // The largest 64-bit values, zero, a negative, a huge float, a string and one above the upper
    // limit. They are pasted into the JSON text as they stand, so the quoted one reaches the
    // client as a string.
    for (std::string value : {"9223372036854775807", "18446744073709551615", "0", "-5", "1e300", "\"25000\"", "86400001"}) {
        SCOPED_TRACE(value);
        auto manager = Scripted({{"open", "0{\"sid\":\"s\",\"upgrades\":[],\"pingInterval\":" + value + ",\"pingTimeout\":20000}"}});
        auto& socket = manager->Socket();
        Record record(socket);
        ASSERT_TRUE(StepUntil([&] { return !record.events.empty(); }, std::chrono::milliseconds(2000)));
        ASSERT_EQ(record.events.size(), 1u);
        // Searching backwards from position 0 can match only there, which makes this a test for a
        // prefix.
        EXPECT_EQ(record.events[0].rfind("connect error Bad handshake: pingInterval ", 0), 0u) << record.events[0];
        EXPECT_NE(record.events[0].find("out of range (1 to 86400000 ms)"), std::string::npos) << record.events[0];
        EXPECT_FALSE(socket.connected());
    }
    // Both ends of the allowed range, 86400000 and 1, must still be accepted.
    auto sound = Scripted({{"open", "0{\"sid\":\"s\",\"upgrades\":[],\"pingInterval\":86400000,\"pingTimeout\":1}"}});
    ASSERT_TRUE(StepUntil([&] { return sound->Socket().connected(); }));
}

TEST_F(SocketIoProtocolTest, BrokenPacketsEndTheConnectionWithAReason) {
    // A placeholder marks where an attachment belongs, and num says which one. In the scripts,
    // "452-" reads as message (4), binary event (5) and two attachments to follow.
    const std::string holder0 = "{\"_placeholder\":true,\"num\":0}", holder1 = "{\"_placeholder\":true,\"num\":1}";
    // Most scripts end with an ordinary "after" event. No case expects it, so a client that goes
    // on reading past the broken packet fails the comparison.
    struct Case {
        const char* name;
        json script;
        std::vector<std::string> events;
    } cases[] = {
        {"a thousand attachments announced, one placeholder",
         {{"then", {"451000-[\"x\"," + holder0 + "]", "42[\"after\",1]"}}},
         {"connect", "unknown Binary packet announces 1000 attachments but holds 1 placeholders", "disconnect parse error"}},
        {"attachments due, a ping comes",
         {{"then", {"452-[\"x\"," + holder0 + "," + holder1 + "]", json{{"binary", "AQI="}}, "2", "42[\"after\",1]"}}},
         {"connect", "unknown Text frame while 1 binary attachments were due", "disconnect parse error"}},
        {"an attachment nobody announced", {{"then", {json{{"binary", "AQI="}}, "42[\"after\",1]"}}},
         {"connect", "unknown Binary frame that no binary packet announced", "disconnect parse error"}},
        {"a connect error after connecting", {{"then", {"44{\"message\":\"stray\"}", "42[\"after\",1]"}}},
         {"connect", "unknown CONNECT_ERROR for a connected namespace", "disconnect parse error"}},
        {"a connect without a session id", {{"connect", "40"}, {"then", {"42[\"after\",1]"}}}, {"unknown CONNECT without a session id"}},
        {"a connect with an empty session id", {{"connect", "40{\"sid\":\"\"}"}}, {"unknown CONNECT without a session id"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = Scripted(c.script);
        auto& socket = manager->Socket();
        Record record(socket);
        // Waits for the manager to be closed as well, because the events can be complete before
        // the connection is down.
        ASSERT_TRUE(StepUntil([&] { return record.events.size() >= c.events.size() && !manager->open(); }, std::chrono::milliseconds(2000)))
            << testing::PrintToString(record.events);
        // Time for surplus events to show up, since the wait above stops at the expected number.
        StepFor(std::chrono::milliseconds(50));
        EXPECT_EQ(record.events, c.events);
        EXPECT_FALSE(socket.connected());
        // The id belongs to a session, so it must be empty again once the connection is gone, and
        // stay empty if none was given.
        EXPECT_TRUE(socket.id().empty());
    }
}

// The client's own frame limit is a setting, and a frame over it says so before the connection goes.
TEST_F(SocketIoProtocolTest, FramesOverTheLimitSayWhy) {
    auto options = Fast();
    // The text around the fill takes 14 bytes, so the scripted frames are 4014 and 5014 bytes
    // long, one below this limit and one above it.
    options.maxFrameBytes = 4096;
    auto manager = Scripted({{"then", {json{{"text", "42[\"after\",\""}, {"fill", 4000}, {"tail", "\"]"}},
                                       json{{"text", "42[\"after\",\""}, {"fill", 5000}, {"tail", "\"]"}}}}},
                            options);
    auto& socket = manager->Socket();
    Record record(socket);
    // Four events: the connect, the frame that fits, the report of the one that does not, and the
    // disconnect.
    ASSERT_TRUE(StepUntil([&] { return record.events.size() >= 4; }, std::chrono::milliseconds(2000))) << testing::PrintToString(record.events);
    EXPECT_EQ(record.events[0], "connect");
    EXPECT_EQ(record.events[1].rfind("after [\"xxx", 0), 0u);
    EXPECT_EQ(record.events[2], "unknown Frame larger than the limit of 4096 bytes (SocketIoOptions::maxFrameBytes); the connection is dropped");
    EXPECT_EQ(record.events[3], "disconnect transport error");
}

TEST(SocketIoBackoff, GrowsWithJitterUpToTheCap) {
    // The jitter is random, so the bounds are checked over many seeds; a fixed seed also makes a
    // failure repeatable.
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        engine::SocketIoBackoff backoff(std::chrono::milliseconds(1000), std::chrono::milliseconds(5000), 0.5, seed);
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Doubles with each attempt: 1000, 2000, 4000 and so on, before jitter and cap.
            double base = 1000.0 * (1 << attempt);
            auto d = static_cast<double>(backoff.Next().count());
            // The cap applies after the jitter. At attempt 3 the base is 8000 and the wait lies
            // between 4000 and 5000; from attempt 4 on even the lower bound is past the cap, so it
            // is exactly 5000.
            EXPECT_GE(d, std::min(5000.0, std::floor(base * 0.5)));
            EXPECT_LE(d, std::min(5000.0, base * 1.5));
        }
        EXPECT_EQ(backoff.attempts(), 8);
        backoff.Reset();
        // After a reset the next wait is a first one again, at most 1000 ms and half of it.
        EXPECT_LE(backoff.Next().count(), 1500);
    }
}

TEST(SocketIoClient, RefusesAddressesItCannotUse) {
    // Drops whatever is posted; that is enough here, as the constructor is expected to throw
    // before any callback matters.
    auto post = [](const std::function<void()>&) {};
    // One address without a scheme, one with a scheme the client does not speak, and one manager
    // with no way to deliver its callbacks.
    EXPECT_THROW(SocketIoManager("localhost:80", post), std::invalid_argument);
    EXPECT_THROW(SocketIoManager("ftp://localhost/", post), std::invalid_argument);
    EXPECT_THROW(SocketIoManager("http://localhost/", nullptr), std::invalid_argument);
}

// The handshake copies the address and the extra headers into its request: a line break in either
// would add headers or split the request line at the server.
TEST(SocketIoClient, RefusesLineBreaksInTheHandshake) {
    auto post = [](const std::function<void()>&) {};
    // The error is compared as a prefix, so a case may give just the beginning. Control characters
    // appear in it as \x0D and \x0A, so the message itself holds no line break.
    struct Case {
        std::string url;
        std::map<std::string, std::string> headers;
        std::string error;
    } cases[] = {
        {"http://127.0.0.1:80/socket.io/ HTTP/1.1\r\nX-Injected: yes\r\n", {},
         "Socket address with a space or control character (a line break would split the request): "
         "http://127.0.0.1:80/socket.io/ HTTP/1.1\\x0D\\x0AX-Injected: yes\\x0D\\x0A"},
        {"http://127.0.0.1\r\nX-Injected: yes\r\n:80/", {}, "Socket address with a space or control character"},
        {"http://127.0.0.1/\n", {}, "Socket address with a space or control character"},
        {"http://127.0.0.1/", {{"X-Token", "abc\r\nX-Injected: yes"}},
         "Socket header \"X-Token\" holds a line break or another control character"},
        {"http://127.0.0.1/", {{"X-Token", "abc\ndef"}}, "Socket header \"X-Token\" holds a line break or another control character"},
        {"http://127.0.0.1/", {{"X-Token\r\nX-Injected", "yes"}}, "Socket header name \"X-Token\\x0D\\x0AX-Injected\" is not an HTTP token"},
        {"http://127.0.0.1/", {{"X Token", "yes"}}, "Socket header name \"X Token\" is not an HTTP token"},
        {"http://127.0.0.1/", {{"", "yes"}}, "Socket header name \"\" is not an HTTP token"},
    };
    for (const auto& c : cases) {
        SocketIoOptions options;
        options.extraHeaders = c.headers;
        // Caught by hand instead of with EXPECT_THROW, because the text of the exception is
        // checked too.
        try {
            SocketIoManager manager(c.url, post, options);
            ADD_FAILURE() << "accepted " << testing::PrintToString(c.url);
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
    SocketIoOptions fine;
    // Spaces and tabs inside a value are allowed; the check must refuse control characters without
    // refusing ordinary headers such as these.
    fine.extraHeaders = {{"X-Token", "a b\tc"}, {"Authorization", "Bearer x.y~z"}};
    EXPECT_NO_THROW(SocketIoManager("http://127.0.0.1/", post, fine));
}

}  // namespace
