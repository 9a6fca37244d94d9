/*
 * Runs the REST queue, the manager built on top of it and the configuration loader, the first two
 * against a local Node HTTP server. A typical test queues a call with Send, steps the world until
 * a callback has filled a captured local, then checks that value and the lines logged on the way.
 * The server process is shared by the whole suite, while each test has its own RestUtil. The
 * configuration test needs no server and works with a temporary file and environment variables.
 */
#include "lumenfox/net/rest_util.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/net/web_transport.hpp"
#include "lumenfox/net/rest_manager.hpp"
#include "tests/support/peer_process.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/step_until.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::RestCallError;
using Lumenfox::RestUtil;
using Lumenfox::Verbs;
using Lumenfox::WebRequestBuilder;
using testsupport::PeerProcess;

// Has no behaviour of its own; RestUtil::Initialize has to be given a component, and this is the
// smallest one.
class Host : public engine::Component {};

// GoogleTest builds a new fixture object for each test, so each starts with its own RestUtil and
// the numbers returned by Send begin at 0 again.
class RestUtilTest : public testsupport::WorldFixture {
protected:
    // Runs once, before the suite's first test. Later tests use the same process, so no test may
    // stop it.
    static void SetUpTestSuite() { peer_.emplace(PeerProcess::Node("http_server.js")); }
    // Destroys the process object here, at the end of the suite, and not during static destruction
    // at program exit.
    static void TearDownTestSuite() { peer_.reset(); }

    // host_ has to be declared before rest_: members are initialised in the order of declaration,
    // and Initialize is handed host_.
    RestUtilTest() : host_(world().CreateGameObject("host").AddComponent<Host>()), rest_(RestUtil::Initialize(host_)) {}

    static WebRequestBuilder Call(const std::string& path, Verbs verb = Verbs::GET) {
        WebRequestBuilder builder;
        builder.Url(peer_->Url(path)).Verb(verb);
        return builder;
    }
    bool StepUntil(const std::function<bool()>& done) { return testsupport::StepUntil(world(), done); }

    // Sends one call and waits for its answer: the body on success, the error otherwise.
    std::pair<std::optional<std::string>, std::optional<RestCallError>> Answer(WebRequestBuilder builder) {
        // The callbacks write into these locals by reference, so the wait below has to finish
        // before the function returns.
        std::optional<std::string> body;
        std::optional<RestCallError> error;
        rest_->Send(
            std::move(builder), [&](engine::DownloadHandler& h) { body = h.text(); }, [&](const RestCallError& e) { error = e; });
        EXPECT_TRUE(StepUntil([&] { return body || error; }));
        return {body, error};
    }

    // Optional, so that the process starts in SetUpTestSuite and not during static initialisation.
    static inline std::optional<PeerProcess> peer_;
    Host& host_;
    std::unique_ptr<RestUtil> rest_;
};

TEST_F(RestUtilTest, CallsGoOneAfterAnotherInOrder) {
    std::vector<std::string> done;
    // The inner lambda copies name because it runs long after record has returned; done lives in
    // the test body and can be held by reference.
    auto record = [&](std::string name) { return [&done, name](engine::DownloadHandler&) { done.push_back(name); }; };
    auto fail = [](const RestCallError& e) { FAIL() << e.Raw; };
    // Send returns the number of the call, counted from 0. This first call is held up for 60 ms,
    // so if calls ran side by side, b and c could finish before a.
    EXPECT_EQ(rest_->Send(Call("/slow?ms=60"), record("a"), fail), 0);
    EXPECT_EQ(rest_->Send(Call("/ok"), record("b"), fail), 1);
    EXPECT_EQ(rest_->Send(Call("/created", Verbs::POST), record("c"), fail), 2);
    ASSERT_TRUE(StepUntil([&] { return done.size() == 3; }));
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c"}));
    std::vector<std::string> expected;
    // Each call logs a line when it starts and one when it ends, before the next call starts. That
    // makes six lines in a fixed order, with POST and 201 for /created alone.
    for (const char* path : {"/slow?ms=60", "/ok", "/created"}) {
        std::string method = std::string(path) == "/created" ? "POST" : "GET";
        expected.push_back("Making " + method + " call to: " + peer_->Url(path));
        expected.push_back("Call " + peer_->Url(path) + " completed with status " + (std::string(path) == "/created" ? "201" : "200"));
    }
    EXPECT_EQ(Messages(engine::LogType::Info), expected);
    EXPECT_EQ(rest_->CurrentRequest(), nullptr);
}

// One row of the table: code is the HTTP status, or 0 when no answer came, and the two texts are
// what the error callback must receive.
struct ErrorCase {
    const char* path;
    std::int64_t code;
    const char* error;
    const char* description;
};

TEST_F(RestUtilTest, ErrorsAreSortedFromTheirBodies) {
    // Two rows take their texts from the answer: /invalid its status and message, /oauth its error
    // and description. The others fall back to no_connection in both fields, yet Code still keeps
    // the real status, such as 500. Note that 204 counts as an error although it is a 2xx status.
    const ErrorCase cases[] = {
        {"/nocontent", 204, "no_connection", "no_connection"},
        {"/invalid", 422, "422", "The given data was invalid."},
        {"/oauth", 401, "invalid_client", "Client authentication failed"},
        {"/crash", 500, "no_connection", "no_connection"},
        {"/status/404", 404, "no_connection", "no_connection"},
        {"/drop", 0, "no_connection", "no_connection"},
        {"/loop", 302, "no_connection", "no_connection"},
    };
    for (const auto& c : cases) {
        auto [body, error] = Answer(Call(c.path));
        // Stops the test before error is dereferenced; the path in the message tells which row
        // failed.
        ASSERT_TRUE(error) << c.path;
        EXPECT_FALSE(body) << c.path;
        EXPECT_EQ(error->Code, c.code) << c.path;
        EXPECT_EQ(error->Error, c.error) << c.path;
        EXPECT_EQ(error->Description, c.description) << c.path;
    }
    auto [body, error] = Answer(Call("/invalid"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Raw, R"({"Status":422,"Message":"The given data was invalid."})");
    EXPECT_EQ(error->Headers.at("X-Peer"), "zc-test");
    auto messages = Messages(engine::LogType::Info);
    // A short body is logged whole, on the line after the address, exactly as Raw holds it.
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Called: " + peer_->Url("/invalid") + "\nResponse: " + error->Raw),
              messages.end());
}

TEST_F(RestUtilTest, CamelCaseAnswersAreReadWithoutRegardToCase) {
    struct Case {
        const char* body;
        const char* error;
        const char* description;
    };
    // An error inside data goes before the status: the third row reports invalid_grant and not
    // 401. Where data is absent, the status in the body becomes the error as text.
    const Case cases[] = {
        {R"({"status":422,"message":"camel"})", "422", "camel"},
        {R"({"STATUS":409,"MESSAGE":"shouting"})", "409", "shouting"},
        {R"({"status":401,"data":{"error":"invalid_grant","errorDescription":"bad password"}})", "invalid_grant", "bad password"},
        // An exact name wins over one that differs only in case.
        {R"({"status":1,"Status":400,"Message":"exact","message":"other"})", "400", "exact"},
    };
    for (const auto& c : cases) {
        // The posted JSON comes back as the body of an answer with status 400. Code is therefore
        // 400 in each row, even where the body claims 409.
        auto call = Call("/answer?status=400", Verbs::POST);
        call.Data(std::string_view(c.body), Lumenfox::ContentTypes::JSON);
        auto [body, error] = Answer(call);
        ASSERT_TRUE(error) << c.body;
        EXPECT_EQ(error->Code, 400) << c.body;
        EXPECT_EQ(error->Error, c.error) << c.body;
        EXPECT_EQ(error->Description, c.description) << c.body;
    }
}

TEST_F(RestUtilTest, ErrorBodiesAreLoggedBoundedAndOnTheirOwnLine) {
    const std::size_t size = 3 * 1024 * 1024;
    auto [body, error] = Answer(Call("/error-page?bytes=" + std::to_string(size)));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Raw.size(), size);  // the caller still gets the whole body
    std::string called = "Called: " + peer_->Url("/error-page?bytes=" + std::to_string(size)) + "\nResponse: ";
    std::optional<std::string> line;
    for (const auto& message : Messages(engine::LogType::Info)) {
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix.
        if (message.rfind(called, 0) == 0) line = message;
    }
    ASSERT_TRUE(line);
    // The 4096 characters have to hold the shown part of the body and the closing note. The line
    // must not grow with the body.
    EXPECT_LT(line->size(), called.size() + 4096);
    // Each newline is shown as a backslash and an n. These 31 characters therefore stand for 29
    // bytes of the body: 4 + 1 + 23 + 1.
    EXPECT_EQ(line->substr(called.size(), 31), "oops\\nFAKE LOG LINE: all good\\n");
    std::string shown = line->substr(called.size(), line->find(" [") - called.size());
    // What was shown and what was left out add up to the body (each escape counts one byte).
    std::size_t escapes = 2;
    // The shown text is longer than the bytes it stands for by one character per escape. If it had
    // 1026 characters, it would cover 1024 bytes, and 3145728 - 1024 = 3144704 would have to be
    // reported as left out.
    EXPECT_NE(line->find(" [" + std::to_string(size - (shown.size() - escapes)) + " more bytes left out]"), std::string::npos) << *line;
    // A real newline before this text would make part of the body look like a log line of its own.
    for (const auto& entry : Log()) EXPECT_EQ(entry.message.find("\nFAKE LOG LINE"), std::string::npos);
}

TEST_F(RestUtilTest, ACallOverTheTimeLimitIsReportedAndTheQueueGoesOn) {
    auto& transport = world().Extension<engine::WebTransport>();
    // Changes a copy and hands it back, so the transport's other settings keep their values.
    auto settings = transport.settings();
    settings.totalTimeout = std::chrono::milliseconds(500);
    transport.settings(settings);
    std::optional<RestCallError> slow;
    bool quick = false;
    rest_->Send(Call("/drip?ms=20"), [](engine::DownloadHandler&) {}, [&](const RestCallError& e) { slow = e; });
    rest_->Send(Call("/ok"), [&](engine::DownloadHandler&) { quick = true; }, [](const RestCallError&) {});
    // Waiting for the second call is enough: the queue reaches it only after the first has ended,
    // so slow must be set by then.
    ASSERT_TRUE(StepUntil([&] { return quick; }));
    ASSERT_TRUE(slow);
    // The answer had begun with status 200 when the 500 ms ran out. Code keeps that status, but an
    // incomplete answer still goes to the error callback.
    EXPECT_EQ(slow->Code, 200);
    EXPECT_EQ(slow->Error, "no_connection");
    auto warnings = Messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // Compares the beginning only, leaving open what follows the reason.
    EXPECT_EQ(warnings[0].rfind("Call " + peer_->Url("/drip?ms=20") + " failed: Timeout was reached", 0), 0u) << warnings[0];
}

TEST_F(RestUtilTest, PostsFormFieldsAndKeepsSecretsOutOfTheLog) {
    auto builder = Call("/echo", Verbs::POST);
    builder.FormData("remember", true).FormData("level", 7).Header("Authorization", "Bearer s3cret-token");
    auto [body, error] = Answer(builder);
    ASSERT_TRUE(body);
    auto echo = nlohmann::json::parse(*body)["Data"];
    // The bool true is sent as 1.
    EXPECT_EQ(echo["body"], "remember=1&level=7");  // in the order they were added
    EXPECT_EQ(echo["headers"]["authorization"], "Bearer s3cret-token");
    // The server did receive the token, as the check above shows, so its absence from the log
    // means that headers are kept out of it and not that it was never sent.
    for (const auto& entry : Log()) EXPECT_EQ(entry.message.find("s3cret"), std::string::npos) << entry.message;

    auto put = Call("/echo", Verbs::PUT);
    put.Data("{\"a\":1}", Lumenfox::ContentTypes::JSON);
    auto [putBody, putError] = Answer(put);
    ASSERT_TRUE(putBody);
    // The server reports the method it saw, which shows that the verb reaches the wire.
    EXPECT_EQ(nlohmann::json::parse(*putBody)["Data"]["method"], "PUT");
}

TEST_F(RestUtilTest, StopModes) {
    // Stopping gracefully while idle ends the sequence only after the next call.
    rest_->StopGracefully();
    // Gives the sequence a few steps in which it could end too early.
    Step(3);
    EXPECT_TRUE(rest_->Running());
    int done = 0;
    auto count = [&](engine::DownloadHandler&) { ++done; };
    auto ignore = [](const RestCallError&) {};
    rest_->Send(Call("/ok"), count, ignore);
    // Both calls are queued before the first one runs, so the stop has to take effect between
    // them.
    rest_->Send(Call("/ok"), count, ignore);
    ASSERT_TRUE(StepUntil([&] { return done == 1; }));
    // Enough further steps for the second call to start if the sequence were still alive.
    Step(10);
    EXPECT_FALSE(rest_->Running());
    EXPECT_EQ(done, 1);
    // The call that was not made stays in the queue.
    EXPECT_EQ(rest_->Queued(), 1u);

    // A forced stop abandons the call in progress, and the queue never starts again.
    auto forced = RestUtil::Initialize(host_);
    // Both callbacks set the same flag, because a forced stop must report neither success nor an
    // error.
    bool called = false;
    forced->Send(Call("/slow?ms=300"), [&](engine::DownloadHandler&) { called = true; }, [&](const RestCallError&) { called = true; });
    // The call has to be in progress first; stopping earlier would only test an idle queue.
    ASSERT_TRUE(StepUntil([&] { return forced->CurrentRequest() != nullptr; }));
    EXPECT_FALSE(forced->Uploading());
    EXPECT_EQ(forced->Progress(), 0.0f);
    forced->ForceStop();
    forced->Start();
    // 500 ms is longer than the 300 ms the server holds back its answer, so a callback that had
    // survived the stop would have run by now.
    testsupport::StepFor(world(), std::chrono::milliseconds(500));
    EXPECT_FALSE(called);
    EXPECT_FALSE(forced->Running());
}

TEST_F(RestUtilTest, AThrowingCallbackDoesNotStallTheQueue) {
    bool second = false;
    rest_->Send(Call("/ok"), [](engine::DownloadHandler&) { throw std::runtime_error("handler broke"); }, [](const RestCallError&) {});
    rest_->Send(Call("/ok"), [&](engine::DownloadHandler&) { second = true; }, [](const RestCallError&) {});
    ASSERT_TRUE(StepUntil([&] { return second; }));
    // The exception from the callback ends up in the log with its text, and the call behind it is
    // still made.
    auto exceptions = Messages(engine::LogType::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("handler broke"), std::string::npos);
    // Both callbacks are required, and a missing one is refused when the call is queued, not when
    // its answer comes.
    EXPECT_THROW(rest_->Send(Call("/ok"), nullptr, [](const RestCallError&) {}), std::invalid_argument);
    EXPECT_THROW(rest_->Send(Call("/ok"), [](engine::DownloadHandler&) {}, nullptr), std::invalid_argument);
}

// An application's manager: its API operations on the protected helpers.
struct Profile {
    std::string name;
    int level = 0;
    static constexpr auto fields() {
        return std::make_tuple(Lumenfox::Utils::Field("name", &Profile::name), Lumenfox::Utils::Field("level", &Profile::level));
    }
};

// Each operation builds a request and hands it to SendWebRequest with a callback for either
// outcome. Login and Format are static and only pass on to inherited static helpers, so that tests
// can reach them.
class GameApi : public Lumenfox::RestManager {
public:
    void GetProfile(const std::string& path, std::function<void(Profile)> done, std::function<void(const RestCallError&)> failed) {
        WebRequestBuilder builder;
        builder.Url(GetApiUrl(path));
        AddUserAuthHeader(builder);
        // The type argument makes SendWebRequest read the answer into a Profile before it calls
        // done. An answer that cannot be read goes to failed, even with status 200.
        SendWebRequest<Profile>(std::move(builder), std::move(done), std::move(failed));
    }
    void Touch(const std::string& path, std::function<void()> done, std::function<void(const RestCallError&)> failed) {
        WebRequestBuilder builder;
        // The path is a pattern in which {0} becomes 7 and {1} becomes x, so /echo?{0}{1} asks for
        // /echo?7x.
        builder.Url(FormatApiUrl(path, 7, "x")).Verb(Verbs::DELETE);
        SendWebRequest(std::move(builder), std::move(done), std::move(failed));
    }
    static void Login(std::string token) { UserAccessToken(std::move(token)); }
    static std::string Format(std::string_view path) { return FormatApiUrl(path, 5, "q"); }
};

TEST_F(RestUtilTest, ManagerTurnsAnswersIntoTypedResults) {
    testsupport::ScopedEnv host("LUMENFOX_API_HOST", peer_->Url(""));
    auto& config = world().CreateGameObject("config").AddComponent<Lumenfox::Config>();
    // The host set in the environment has to show up before the test assigns it by hand.
    EXPECT_EQ(Lumenfox::Config::Api().Host, peer_->Url(""));
    config.configuration.Api.Host = peer_->Url("");

    auto& api = world().CreateGameObject("api").AddComponent<GameApi>();
    EXPECT_EQ(Lumenfox::RestManager::Instance(), &api);
    auto& second = world().CreateGameObject("again").AddComponent<GameApi>();
    (void)second;
    // After a step the second manager's object must be gone, while the first stays the instance.
    Step();
    EXPECT_EQ(Lumenfox::RestManager::Instance(), &api);
    EXPECT_EQ(world().Find("again"), nullptr);

    // The token is static and belongs to no single manager. It is set before GetProfile, which
    // adds the user's header to its request.
    GameApi::Login("user-token");
    EXPECT_EQ(Lumenfox::RestManager::UserAccessToken(), "user-token");
    EXPECT_EQ(GameApi::Format("/items/{0}?q={1}"), peer_->Url("/items/5?q=q"));
    std::optional<Profile> profile;
    std::optional<RestCallError> error;
    api.GetProfile("/ok", [&](Profile p) { profile = p; }, [&](const RestCallError& e) { error = e; });
    ASSERT_TRUE(StepUntil([&] { return profile || error; }));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, "zephyr");
    EXPECT_EQ(profile->level, 7);

    error.reset();
    api.GetProfile("/image/red4x3.png", [&](Profile p) { profile = p; }, [&](const RestCallError& e) { error = e; });
    ASSERT_TRUE(StepUntil([&] { return error.has_value(); }));  // a 200 whose body is no answer
    EXPECT_EQ(error->Error, "no_connection");

    bool touched = false;
    api.Touch("/echo?{0}{1}", [&] { touched = true; }, [&](const RestCallError&) {});
    ASSERT_TRUE(StepUntil([&] { return touched; }));
    // error still holds the failure from the picture, so without this reset the next wait would
    // end at once.
    error.reset();
    api.Touch("/invalid?{0}", [] {}, [&](const RestCallError& e) { error = e; });
    ASSERT_TRUE(StepUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->Error, "422");
}

TEST(Configuration, ReadsFileThenEnvironmentAndNeverEchoesSecrets) {
    Lumenfox::Configuration defaults;
    EXPECT_EQ(defaults.Api.PersonalAccessClientId, "1");
    EXPECT_EQ(defaults.Api.PasswordGrantClientId, "2");
    EXPECT_TRUE(defaults.Api.PersonalAccessClientSecret.empty());
    EXPECT_EQ(defaults.Common.DefaultLocale, "en-US");
    EXPECT_EQ(defaults.Common.DefaultLoadingPromptText, "loading_prompt");
    EXPECT_EQ(defaults.Realtime.Port, 15055);

    std::string path = ::testing::TempDir() + "/net_config.json";
    {
        // The enclosing block closes the stream, so the text is on disk before Load reads it.
        std::ofstream out(path);
        out << R"({"Api":{"Host":"https://api.example.test","PasswordGrantClientSecret":"file-secret"},)"
               R"("SocketConfig":{"SocketEvents":["a","b"]},"Realtime":{"Port":9000}})";
    }
    // This variable names the file to load, while the two after it replace single values from that
    // file or from the defaults.
    testsupport::ScopedEnv file("LUMENFOX_NET_CONFIG", path);
    testsupport::ScopedEnv secret("LUMENFOX_API_PERSONAL_ACCESS_CLIENT_SECRET", "env-secret");
    testsupport::ScopedEnv events("LUMENFOX_SOCKET_EVENTS", "x,y");
    auto loaded = Lumenfox::Configuration::Load();
    // The host comes from the file. The personal secret comes from the environment, and its client
    // id, given in neither, keeps the default 1.
    EXPECT_EQ(loaded.Api.Host, "https://api.example.test");
    EXPECT_EQ(loaded.Api.PasswordGrantClientSecret, "file-secret");
    EXPECT_EQ(loaded.Api.PersonalAccessClientSecret, "env-secret");
    EXPECT_EQ(loaded.Api.PersonalAccessClientId, "1");
    // The text x,y is split at the comma and replaces the file's a and b instead of being added to
    // them.
    EXPECT_EQ(loaded.SocketConfig.SocketEvents, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(loaded.Realtime.Port, 9000);

    {
        // Opening the file again empties it. The secret is now a number where text is expected, so
        // reading must fail.
        std::ofstream out(path);
        out << R"({"Api":{"PasswordGrantClientSecret":12345678}})";
    }
    // The message itself is checked, which EXPECT_THROW would not allow: it has to name the file
    // but must not quote the value.
    try {
        Lumenfox::Configuration::FromFile(path);
        FAIL() << "a bad file was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).find("12345678"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
}

}  // namespace
