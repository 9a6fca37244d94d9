/*
 * Tests the socket layer against a local Socket.IO server: building the address, the registry of
 * listeners, and the manager that connects them. The manager takes host and event names from the
 * Config component and passes incoming events on in two ways, as packet and JSON arguments to
 * OnListen subscribers and as text to SocketListener callbacks. Sending goes through SocketEmitter
 * or the manager's AddUser. Both OnListen and the registry are static and outlive a test, so
 * subscriptions and callbacks have to be removed again.
 */
#include "lumenfox/net/socket_manager.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "lumenfox/net/config.hpp"
#include "lumenfox/net/socket_emitter.hpp"
#include "lumenfox/net/socket_listener.hpp"
#include "tests/support/peer_process.hpp"
#include "tests/support/step_until.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::SocketListener;
using Lumenfox::SocketManager;
using testsupport::PeerProcess;

TEST(SocketManagerAddress, TrimsTheHostAndAddsThePath) {
    // Blanks and tabs go from both ends, and a closing slash is not doubled. A path in the host is
    // kept, so /api/ leads to /api/socket.io/.
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:3000", "http://127.0.0.1:3000/socket.io/"},
        {"  http://127.0.0.1:3000/ \t", "http://127.0.0.1:3000/socket.io/"},
        {"https://game.example.test/api/", "https://game.example.test/api/socket.io/"},
    };
    for (const auto& [host, address] : cases) EXPECT_EQ(SocketManager::SocketAddress(host), address) << host;
}

TEST(SocketListener, CallsEachCallbackOncePerEventInOrder) {
    // The registry is static, so callbacks left in it would take part in this test.
    SocketListener::Clear();
    std::vector<std::string> calls;
    auto first = SocketListener::MakeCallback([&](const std::string& d) { calls.push_back("1:" + d); });
    auto second = SocketListener::MakeCallback([&](const std::string& d) { calls.push_back("2:" + d); });
    SocketListener::Listen("score", first);
    SocketListener::Listen("score", second);
    // Registering first again adds nothing: it is called once with 10 and keeps its place ahead of
    // second.
    SocketListener::Listen("score", first);
    SocketListener::onListen("score", "10");
    // An event that nobody listens to passes without an error.
    SocketListener::onListen("nobody", "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"1:10", "2:10"}));
    SocketListener::Clear();
}

struct Score {
    std::string player;
    int points = 0;
    static constexpr std::string_view typeName() { return "Game.Score"; }
    static constexpr auto fields() {
        return std::make_tuple(Lumenfox::Utils::Field("player", &Score::player), Lumenfox::Utils::Field("points", &Score::points));
    }
};

// Each test has a server of its own, unlike the HTTP suites, because tests here kill it.
class SocketManagerTest : public testsupport::WorldFixture {
protected:
    SocketManagerTest() : server_(PeerProcess::Node("socketio_server.js", {"0", "300", "200"})) {
        auto& object = world().CreateGameObject("config");
        auto& config = object.AddComponent<Lumenfox::Config>();
        // The blanks and the closing slash have to be trimmed for the connection to succeed.
        config.configuration.SocketConfig.Host = "  " + server_.Url("/") + " ";
        // Set before a test adds the SocketManager, which takes its event names from here.
        config.configuration.SocketConfig.SocketEvents = {"welcome", "scoreUpdated", "echo"};
    }
    // The callbacks refer to locals of the test body, so they have to leave the static registry
    // before another test runs.
    ~SocketManagerTest() override { SocketListener::Clear(); }
    bool StepUntil(const std::function<bool()>& done) { return testsupport::StepUntil(world(), done); }

    PeerProcess server_;
};

TEST_F(SocketManagerTest, RoutesConfiguredEventsAndSends) {
    std::vector<std::string> heard;
    auto id = SocketManager::OnListen.Subscribe(
        [&](engine::SocketIoSocket&, const engine::SocketIoPacket& p, const nlohmann::json& args) {
            heard.push_back(p.EventName() + " " + args.dump());
        });
    std::vector<std::string> texts;
    SocketListener::Listen("scoreUpdated", SocketListener::MakeCallback([&](const std::string& d) { texts.push_back(d); }));
    SocketListener::Listen("welcome", SocketListener::MakeCallback([&](const std::string& d) { texts.push_back("w " + d); }));

    // Added after the subscriptions, so that the welcome sent on connecting is not missed.
    auto& manager = world().CreateGameObject("sockets").AddComponent<SocketManager>();
    // Core() can still be null during the first steps, so it is tested before its socket is used.
    ASSERT_TRUE(StepUntil([&] { return SocketManager::Core() && SocketManager::Core()->Socket().connected(); }));
    // A successful connection is logged as a warning. One is expected here, and a second one marks
    // the reconnect further down.
    auto warnings = Messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "SocketConnected : " + SocketManager::Core()->Socket().ToString());

    // The server answers updateScore with a scoreUpdated event carrying the same text.
    manager.AddUser("updateScore", "{\"points\":5}");
    ASSERT_TRUE(StepUntil([&] { return !texts.empty() && texts.back() == "{\"points\":5}"; }));

    std::optional<std::string> ack;
    // The Score is sent as one string holding its JSON, not as a JSON object. The acknowledgement
    // shows it inside an array, so its quotes and backslashes are escaped once more.
    Lumenfox::SocketEmitter::Emit("ack", Score{"<zed>", 12}, [&](const std::string& text) { ack = text; });
    ASSERT_TRUE(StepUntil([&] { return ack.has_value(); }));
    EXPECT_EQ(*ack, R"(["{\"$type\":\"Game.Score\",\"player\":\"\\u003czed\\u003e\",\"points\":12}"])");

    bool echoed = false;
    // The listener receives the sent text itself, without the surrounding array or the extra layer
    // of escapes.
    SocketListener::Listen("echo", SocketListener::MakeCallback([&](const std::string& d) { echoed = d == "{\"$type\":\"Game.Score\",\"player\":\"a\",\"points\":1}"; }));
    Lumenfox::SocketEmitter::Emit("echo", Score{"a", 1});
    ASSERT_TRUE(StepUntil([&] { return echoed; }));
    SocketManager::OnListen.Unsubscribe(id);

    // OnListen subscribers see the same event as an array of arguments, with the text as its one
    // element.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "scoreUpdated [\"{\\\"points\\\":5}\"]"), heard.end());
    EXPECT_EQ(heard.front().rfind("welcome [{", 0), 0u);
    EXPECT_EQ(texts.front().rfind("w {\"id\":", 0), 0u);

    // A lost connection is an error line; the reconnect registers the events once again, not twice.
    server_.Kill();
    ASSERT_TRUE(StepUntil([&] { return !Messages(engine::LogType::Error).empty(); }));
    EXPECT_EQ(Messages(engine::LogType::Error)[0], "Disconnected");
    server_.Restart();
    ASSERT_TRUE(StepUntil([&] { return Messages(engine::LogType::Warning).size() == 2; }));
    // Drops what was heard before, so that the wait below ends only on something new.
    texts.clear();
    manager.AddUser("updateScore", "again");
    ASSERT_TRUE(StepUntil([&] { return !texts.empty(); }));
    // Allows a second delivery time to arrive before the copies are counted.
    testsupport::StepFor(world(), std::chrono::milliseconds(100));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "again"), 1);
}

// An OnListen handler may connect afresh, which destroys the connection delivering the event; the
// old connection's other handlers do not run on what is gone, and the new connection works.
TEST_F(SocketManagerTest, ConnectFromAListenHandler) {
    auto& manager = world().CreateGameObject("sockets").AddComponent<SocketManager>();
    int welcomes = 0, later = 0;
    auto reconnect = SocketManager::OnListen.Subscribe([&](engine::SocketIoSocket&, const engine::SocketIoPacket& p, const nlohmann::json&) {
        // Only the first welcome connects again; the second raises the counter to 2 and ends the
        // wait. Without this limit each new connection would start another one.
        if (p.EventName() == "welcome" && ++welcomes == 1) manager.Connect();
    });
    // Subscribed second, so on the first welcome its turn would come when the socket it is given
    // is already gone.
    auto after = SocketManager::OnListen.Subscribe(
        [&](engine::SocketIoSocket& s, const engine::SocketIoPacket& p, const nlohmann::json&) { later += p.EventName() == "welcome" && s.nsp() == "/"; });
    ASSERT_TRUE(StepUntil([&] { return welcomes == 2; }));
    EXPECT_EQ(later, 1);  // the second connection's welcome only
    bool echoed = false;
    SocketListener::Listen("echo", SocketListener::MakeCallback([&](const std::string&) { echoed = true; }));
    // Shows that the new connection both sends and receives.
    Lumenfox::SocketEmitter::Emit("echo", 1);
    ASSERT_TRUE(StepUntil([&] { return echoed; }));
    SocketManager::OnListen.Unsubscribe(reconnect);
    SocketManager::OnListen.Unsubscribe(after);
}

TEST_F(SocketManagerTest, ConnectErrorsAreLogged) {
    // With the server gone before the manager exists, the first attempt fails. That is logged as
    // ConnectedError, whereas losing an open connection gives Disconnected.
    server_.Kill();
    world().CreateGameObject("sockets").AddComponent<SocketManager>();
    ASSERT_TRUE(StepUntil([&] { return !Messages(engine::LogType::Error).empty(); }));
    EXPECT_EQ(Messages(engine::LogType::Error)[0], "ConnectedError");
    Lumenfox::SocketEmitter::Emit("echo", 1);  // queued until a connection comes; nothing breaks
}

}  // namespace
