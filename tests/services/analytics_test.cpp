/*
 * Tests event reporting at two levels: AnalyticsHandler in front of a scripted service that keeps
 * what it is given, and LocalAnalyticsService, which writes to a database file that
 * SummarizeAnalytics reads back. Events must be flushed, or the service destroyed, before a
 * summary is taken, as only then are they sure to be in the file. Time comes from a clock the
 * tests move by hand, and results meant for the game pass through the main-thread queue, which is
 * emptied by stepping the world.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/main_thread_queue.hpp"
#include "engine/core/platform.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/local_analytics_service.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "services/store/sqlite_db.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Zephyrcraft;

class AnalyticsHandlerTest : public testsupport::WorldFixture {
protected:
    void SetUp() override { AnalyticsHandler::UseService(service); }
    // The service and the launcher are global, so both are reset once the world is down. The
    // launcher in particular holds a reference to a local variable of the test that set it.
    void TearDown() override {
        WorldFixture::TearDown();
        AnalyticsHandler::UseService(nullptr);
        engine::Platform::SetLauncher(nullptr);
    }
    AnalyticsHandler& Make(const std::string& name) {
        return world().CreateGameObject(name).AddComponent<AnalyticsHandler>();
    }
    std::shared_ptr<ScriptedAnalyticsService> service = std::make_shared<ScriptedAnalyticsService>();
};

// No handler exists in this world, so the static calls must work without one.
TEST_F(AnalyticsHandlerTest, TheBareFormLogsAndTheValuedFormCarriesOneEntryNamedAfterTheEvent) {
    AnalyticsHandler::CustomEvents("GearUnlocked");
    AnalyticsHandler::CustomEvents("SessionLength", 12.5f);
    AnalyticsHandler::CustomEvents("CoinCollected", std::int32_t{40});
    ASSERT_EQ(service->events.size(), 3u);
    EXPECT_EQ(service->events[0].name, "GearUnlocked");
    EXPECT_TRUE(service->events[0].parameters.empty());
    ASSERT_EQ(service->events[1].parameters.size(), 1u);
    EXPECT_EQ(service->events[1].parameters[0].name, "SessionLength");
    // std::get throws if the variant holds another type, so this line and the next also prove that
    // float and integer values are kept apart.
    EXPECT_EQ(std::get<float>(service->events[1].parameters[0].value), 12.5f);
    EXPECT_EQ(std::get<std::int32_t>(service->events[2].parameters[0].value), 40);
    EXPECT_EQ(Messages(engine::LogType::Info), (std::vector<std::string>{"GearUnlocked event Logged"}));
}

TEST_F(AnalyticsHandlerTest, ASecondHandlerDestroysItself) {
    AnalyticsHandler& first = Make("Analytics");
    engine::Ref<engine::GameObject> second = &Make("Another").gameObject();
    Step();
    EXPECT_EQ(AnalyticsHandler::instance(), &first);
    EXPECT_EQ(second.Get(), nullptr);
}

TEST_F(AnalyticsHandlerTest, TheDataPageOpensInTheBrowserOrItsFailureIsAWarning) {
    std::vector<std::vector<std::string>> launched;
    // Replaces the real launch, so no browser starts and the arguments can be inspected.
    engine::Platform::SetLauncher([&](const std::vector<std::string>& argv) { launched.push_back(argv); });
    AnalyticsHandler& handler = Make("Analytics");
    handler.OpenDataURL();
    ASSERT_TRUE(service->pendingUrl);
    // The scripted service holds the request open until the test answers it, here with an address
    // and further down with a failure.
    service->pendingUrl("file:///tmp/data.html");
    ASSERT_EQ(launched.size(), 1u);
    // Only the last argument is checked, since the program that opens the address depends on the
    // platform.
    EXPECT_EQ(launched[0].back(), "file:///tmp/data.html");

    handler.OpenDataURL();
    service->pendingFailure("offline");
    EXPECT_EQ(Messages(engine::LogType::Warning),
              (std::vector<std::string>{"Failed to get data privacy page URL: offline"}));
}

class LocalAnalyticsTest : public testsupport::WorldFixture {
protected:
    testsupport::TempDir dir;
    // Built from dir, so it has to be declared after it: members are initialised in order of
    // declaration.
    std::filesystem::path store = dir.Path() / "save.analytics.db";
    double now = 1000.0;
    // Reads now through this on each call, so assigning to now moves the time of services that
    // already exist.
    LocalAnalyticsService::Clock clock = [this] { return now; };
};

TEST_F(LocalAnalyticsTest, EventsAreStoredWithTypesAndSummarised) {
    std::string session;
    {
        LocalAnalyticsService service(store, {}, clock);
        // Copied out because the service is destroyed before the summary is compared with it.
        session = service.SessionId();
        service.CustomEvent("GearUnlocked", {});
        now = 1010.0;
        service.CustomEvent("DistanceReached", {{"DistanceReached", 120.0f}});
        now = 1042.5;
        service.CustomEvent("DistanceReached", {{"DistanceReached", 80.0f}});
        service.CustomEvent("CoinCollected", {{"CoinCollected", std::int32_t{35}}});
        service.CustomEvent("UsingJetpack: Trail", {{"note", std::string("<b>")}});
    }  // closing writes everything
    EXPECT_EQ(session.size(), 32u);
    AnalyticsSummary summary = SummarizeAnalytics(store);
    std::map<std::string, std::int64_t> counts;
    // The map sorts by name, so the check does not depend on the order in which the summary lists
    // events.
    for (const auto& e : summary.events) counts[e.name] = e.count;
    EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{
                          {"CoinCollected", 1}, {"DistanceReached", 2}, {"GearUnlocked", 1}, {"UsingJetpack: Trail", 1}}));
    ASSERT_EQ(summary.sessions.size(), 1u);
    EXPECT_EQ(summary.sessions[0].id, session);
    // The session runs from the start at 1000.0 to the last events at 1042.5.
    EXPECT_DOUBLE_EQ(summary.sessions[0].Length(), 42.5);
    EXPECT_EQ(summary.sessions[0].events, 5);
    ASSERT_EQ(summary.parameters.size(), 2u) << "text values are not summed";
    EXPECT_EQ(summary.parameters[1].event, "DistanceReached");
    EXPECT_EQ(summary.parameters[1].type, "float");
    // 120 + 80 gives 200 over two events, hence the mean of 100 below. The text parameter "note"
    // has no entry, which leaves one for each numeric event.
    EXPECT_DOUBLE_EQ(summary.parameters[1].sum, 200.0);
    EXPECT_DOUBLE_EQ(summary.parameters[1].Mean(), 100.0);
    EXPECT_EQ(summary.parameters[0].type, "int");
}

TEST_F(LocalAnalyticsTest, EachRunIsItsOwnSessionAndFlushMakesEventsVisibleWhileRunning) {
    LocalAnalyticsService first(store, {}, clock);
    first.CustomEvent("A", {});
    first.Flush();
    EXPECT_EQ(SummarizeAnalytics(store).events.size(), 1u) << "written while the game still runs";
    {
        // Both services read the same clock value, so two runs stay separate sessions even when
        // they start at the same time.
        LocalAnalyticsService second(store, {}, clock);
        second.CustomEvent("B", {});
    }
    EXPECT_EQ(SummarizeAnalytics(store).sessions.size(), 2u);
}

TEST_F(LocalAnalyticsTest, TheDataPageIsEscapedAndItsAddressArrivesOnTheMainThread) {
    auto& queue = world().Extension<engine::MainThreadQueue>();
    // The poster carries results over to the main thread. The other tests pass an empty one
    // because they request no address.
    LocalAnalyticsService service(store, queue.Poster(), clock);
    service.CustomEvent("<script>alert(1)</script>", {{"x", std::string("a&b")}});
    std::string url;
    service.RequestDataUrl([&](const std::string& u) { url = u; }, [](const std::string&) {});
    service.Flush();
    // Nothing reaches the caller outside a frame.
    for (int i = 0; i < 200 && url.empty(); ++i) {
        // Waits up to one second in all (200 times 5 ms) for the background work. The address must
        // still be empty after each sleep, because only the Step below may deliver it.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(url.empty());
        if (queue.Pending()) Step();
    }
    ASSERT_EQ(url.rfind("file://", 0), 0u);
    std::ifstream page(url.substr(7));
    std::stringstream text;
    text << page.rdbuf();
    EXPECT_NE(text.str().find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(text.str().find("<script>"), std::string::npos);
    EXPECT_NE(text.str().find("a&amp;b"), std::string::npos);
}

TEST_F(LocalAnalyticsTest, AMissingOrForeignStoreIsAnErrorNamingIt) {
    // A missing file must raise an error, not pass for a store without events.
    EXPECT_THROW(SummarizeAnalytics(dir.Path() / "none.db"), StoreError);
    std::filesystem::path foreign = dir.Path() / "foreign.db";
    { Database db(foreign); db.Exec("CREATE TABLE other(x)"); }
    // Written as try and catch because the message is examined too. A different exception type
    // would escape and fail the test.
    try {
        SummarizeAnalytics(foreign);
        FAIL() << "a foreign file was summarised";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("foreign.db"), std::string::npos);
    }
}

}  // namespace
