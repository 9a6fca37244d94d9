/*
 * Runs the Socket.IO client against a real Node server in a separate process, which the tests can
 * kill, restart, pause and resume. The manager gets a poster from the world's main thread queue,
 * so its callbacks arrive while the test steps the world; a test therefore sets its handlers,
 * triggers something and steps until the result shows or a time limit passes. Several sockets, one
 * for each namespace, can share a manager and its reconnection. The last two tests need no server:
 * they check the reconnect delays and the arguments the manager refuses.
 */
#include "engine/net/socket_io_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/core/main_thread_queue.hpp"
#include "tests/support/peer_process.hpp"
#include "tests/support/step_until.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::SocketIoManager;
using engine::SocketIoOptions;
using engine::SocketIoSocket;
using nlohmann::json;
using testsupport::PeerProcess;

// Short pings and delays keep the whole suite to a few seconds.
class SocketIoClientTest : public testsupport::WorldFixture {
protected:
    // Each test gets a server process of its own, so killing or pausing it can't disturb another
    // test.
    SocketIoClientTest() : server_(PeerProcess::Node("socketio_server.js", {"0", "300", "200"})) {}

    std::unique_ptr<SocketIoManager> Manager(SocketIoOptions options = Fast()) {
        return std::make_unique<SocketIoManager>(server_.Url("/socket.io/"), world().Extension<engine::MainThreadQueue>().Poster(),
                                                 options);
    }
    // Static because it serves as a default argument above, where no object is available to call
    // it on.
    static SocketIoOptions Fast() {
        SocketIoOptions o;
        o.reconnectionDelay = std::chrono::milliseconds(100);
        o.reconnectionDelayMax = std::chrono::milliseconds(400);
        o.timeout = std::chrono::milliseconds(3000);
        return o;
    }
    // Handlers run on this thread as the world steps, so a test has to wait by stepping; sleeping
    // would hold up the very callbacks it waits for. False means that the limit passed first.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        return testsupport::StepUntil(world(), done, limit);
    }
    void StepFor(std::chrono::milliseconds span) { testsupport::StepFor(world(), span); }

    // Records a socket's disconnect reasons and its manager's reconnection attempts.
    struct Watch {
        // Takes over both handler slots, replacing what was set there. The lambdas hold this
        // object's address, so a Watch must not be copied or moved afterwards.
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
        // The comparison prints as 1 or 0, so "connect 1" in the expected order also proves that
        // the id is known by the time the handler runs.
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
    socket.Emit("ack", json::array({"a", 1}), [&](const json& args) {
        order.push_back("ack");
        acked = args;
    });
    // Both values start as null, so leaving null marks an arrival.
    ASSERT_TRUE(StepUntil([&] { return !acked.is_null() && !echoed.is_null(); }));
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    // The server's greeting comes in ahead of the replies, and the two held-back events are
    // answered in the order they were emitted.
    EXPECT_EQ(order, (std::vector<std::string>{"connect 1", "welcome", "echo", "ack"}));
    EXPECT_EQ(welcome[0]["id"], socket.id());
    EXPECT_EQ(echoed, json::array({"hi <there>", 42, json{{"k", true}}}));
    EXPECT_EQ(acked, json::array({"a", 1}));
    EXPECT_TRUE(manager->open());
    EXPECT_EQ(socket.ToString(), "Socket / " + socket.id());

    // The server's own acknowledgement requests are answered.
    json answer;
    socket.On("question", [&](SocketIoSocket& s, const engine::SocketIoPacket& p, const json& args) {
        EXPECT_EQ(args, json::array({"six times seven?"}));
        EXPECT_TRUE(p.id.has_value());
        // The reply is matched to the question by the id in the packet, which is why the packet is
        // passed along with the arguments.
        s.Ack(p, json::array({42, "sure"}));
    });
    socket.On("answer", [&](SocketIoSocket&, const engine::SocketIoPacket&, const json& args) { answer = args; });
    // Starts a full round: ask makes the server send question with an id, the handler acknowledges
    // it, and the server returns the acknowledged values in answer.
    socket.Emit("ask");
    ASSERT_TRUE(StepUntil([&] { return !answer.is_null(); }));
    EXPECT_EQ(answer, json::array({42, "sure"}));
}

TEST_F(SocketIoClientTest, NamespacesAndConnectErrors) {
    auto manager = Manager();
    auto& chat = manager->Socket("/chat");
    // The second argument is what the server checks when the namespace connects. A refusal stays
    // with this socket: the chat socket on the same manager still connects and works.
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
    EXPECT_TRUE(chat.connected());

    // The missing slash is filled in, so this is the same socket as before. Asking again with
    // other credentials makes it try once more, without a new manager.
    auto& allowed = manager->Socket("private", json{{"token", "letmein"}});
    EXPECT_EQ(&allowed, &refused);
    ASSERT_TRUE(StepUntil([&] { return allowed.connected(); }));
}

TEST_F(SocketIoClientTest, ServerDisconnectIsFinal) {
    auto manager = Manager();
    auto& socket = manager->Socket();
    Watch watch(*manager, socket);
    auto& reasons = watch.reasons;
    auto& attempts = watch.attempts;
    ASSERT_TRUE(StepUntil([&] { return socket.connected(); }));
    socket.Emit("kick");
    ASSERT_TRUE(StepUntil([&] { return !reasons.empty(); }));
    // A first reconnection would be announced within about 150 ms (100 ms plus 50 %), so 300 ms of
    // silence is long enough to show that none is coming.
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
    // The server stays down until two attempts have been announced. This gives two delays to
    // compare and makes sure the attempt that succeeds is at least the second.
    ASSERT_TRUE(StepUntil([&] { return delays.size() >= 2; }));
    server_.Restart();
    // Counts the first connection as well, so 2 means reconnected once.
    ASSERT_TRUE(StepUntil([&] { return connects == 2; }));
    EXPECT_GE(reconnectedAfter, 2);
    // Growing waits within the jitter: 100 ms +-50 %, then 200 ms +-50 %, capped at 400 ms.
    EXPECT_GE(delays[0].count(), 50);
    EXPECT_LE(delays[0].count(), 150);
    EXPECT_GE(delays[1].count(), 100);
    EXPECT_LE(delays[1].count(), 300);

    bool echoed = false;
    // Set on the same socket object after the break: callers keep their reference across a
    // reconnection.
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
    // A paused process keeps its connection open, so no close is seen. The client has to notice
    // the missing pings itself, which gives a different reason from a killed server.
    server_.Pause();
    ASSERT_TRUE(StepUntil([&] { return !reasons.empty(); }, std::chrono::milliseconds(3000)));
    EXPECT_EQ(reasons[0], "ping timeout");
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
    // Longer than the first delay can be, so an unwanted attempt would show up in the count.
    StepFor(std::chrono::milliseconds(400));
    EXPECT_EQ(reasons, (std::vector<std::string>{"io client disconnect"}));
    EXPECT_EQ(attempts, 0);
    EXPECT_FALSE(manager->open());

    // Closing is not final for the object: the same manager and socket can be opened again.
    manager->Open();
    ASSERT_TRUE(StepUntil([&] { return socket.connected(); }));
}

TEST_F(SocketIoClientTest, UnreachableServerReportsAndShutsDownPromptly) {
    server_.Pause();  // the kernel accepts the connection; nobody answers the handshake
    auto options = Fast();
    // Set far above the 2 s allowed below, so a quick shutdown can't be explained by the handshake
    // timing out by itself.
    options.timeout = std::chrono::milliseconds(20000);
    auto manager = Manager(options);
    manager->Socket();
    StepFor(std::chrono::milliseconds(100));
    auto before = std::chrono::steady_clock::now();
    // The destructor must abandon a handshake that is still waiting for its answer, and not block
    // the calling thread until the timeout.
    manager.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    server_.Resume();

    PeerProcess gone = PeerProcess::Node("socketio_server.js");
    // Read while the process runs, then the process is killed: the address is well formed, but
    // nobody listens there any more.
    std::string url = gone.Url("/");
    gone.Kill();
    auto refused = std::make_unique<SocketIoManager>(url, world().Extension<engine::MainThreadQueue>().Poster(), Fast());
    json error;
    int attempts = 0;
    auto& socket = refused->Socket();
    socket.onConnectError = [&](SocketIoSocket&, const json& e) { error = e; };
    refused->onReconnectAttempt = [&](int, std::chrono::milliseconds) { ++attempts; };
    // The connect error is reported before the next attempt is announced, so waiting for the
    // attempt is enough to have the error filled in.
    ASSERT_TRUE(StepUntil([&] { return attempts >= 1; }));
    EXPECT_NE(error["message"].get<std::string>().find("Cannot connect"), std::string::npos) << error;
    refused.reset();  // while waiting to reconnect
}

TEST(SocketIoBackoff, GrowsWithJitterUpToTheCap) {
    // Fixed seeds vary the jitter from pass to pass but keep a failure repeatable.
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        engine::SocketIoBackoff backoff(std::chrono::milliseconds(1000), std::chrono::milliseconds(5000), 0.5, seed);
        for (int attempt = 0; attempt < 8; ++attempt) {
            double base = 1000.0 * (1 << attempt);
            auto d = static_cast<double>(backoff.Next().count());
            // Jitter comes before the cap. Attempt 0 gives 500 to 1500 ms and attempt 2 gives 2000
            // to 5000, its 6000 being cut off; from attempt 4 on even the low end, 8000, is over
            // the cap, so the delay is exactly 5000. The floor allows for whole milliseconds.
            EXPECT_GE(d, std::min(5000.0, std::floor(base * 0.5)));
            EXPECT_LE(d, std::min(5000.0, base * 1.5));
        }
        EXPECT_EQ(backoff.attempts(), 8);
        backoff.Reset();
        // Without the reset the next delay would be 5000 ms; at most 1500 shows that the growth
        // starts again from the first step.
        EXPECT_LE(backoff.Next().count(), 1500);
    }
}

TEST(SocketIoClient, RefusesAddressesItCannotUse) {
    auto post = [](std::function<void()>) {};
    EXPECT_THROW(SocketIoManager("localhost:80", post), std::invalid_argument);
    EXPECT_THROW(SocketIoManager("ftp://localhost/", post), std::invalid_argument);
    // The address is acceptable this time, so the missing poster is what causes the throw.
    EXPECT_THROW(SocketIoManager("http://localhost/", nullptr), std::invalid_argument);
}

}  // namespace
