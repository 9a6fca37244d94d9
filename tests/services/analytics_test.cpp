/*
 * Checks analytics from two sides: the handler against a scripted service that records what it is
 * given, and the SQLite-backed local service against real files in a temporary directory. Both
 * fixtures build on WorldFixture, which supplies the world, frame stepping and the captured log.
 * The local tests queue events through CustomEvent, make them readable by Flush or by closing the
 * service, then read the file back with SummarizeAnalytics or plain SQL. Clock, free disk space
 * and main-thread poster are passed in, so ageing, pruning and full-disk behaviour run without
 * real waiting or a real full disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/main_thread_queue.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/sqlite_db.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/local_analytics_service.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Zephyrcraft;

class AnalyticsHandlerTest : public testsupport::WorldFixture {
protected:
    // UseService is static, so the choice is shared by all handlers and would outlast the test if
    // TearDown did not reset it.
    void SetUp() override { AnalyticsHandler::UseService(service); }
    // The base teardown runs first, with the service still installed. The launcher must be cleared
    // as well: a test's launcher captures a local of the test body by reference, and that local is
    // gone by now.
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

TEST_F(AnalyticsHandlerTest, TheBareFormLogsAndTheValuedFormCarriesOneEntryNamedAfterTheEvent) {
    AnalyticsHandler::CustomEvents("GearUnlocked");
    AnalyticsHandler::CustomEvents("SessionLength", 12.5f);
    AnalyticsHandler::CustomEvents("CoinCollected", std::int32_t{40});
    ASSERT_EQ(service->events.size(), 3u);
    EXPECT_EQ(service->events[0].name, "GearUnlocked");
    EXPECT_TRUE(service->events[0].parameters.empty());
    ASSERT_EQ(service->events[1].parameters.size(), 1u);
    EXPECT_EQ(service->events[1].parameters[0].name, "SessionLength");
    // std::get throws std::bad_variant_access when the variant holds another type, so these two
    // lines check the stored type as well as the number.
    EXPECT_EQ(std::get<float>(service->events[1].parameters[0].value), 12.5f);
    EXPECT_EQ(std::get<std::int32_t>(service->events[2].parameters[0].value), 40);
    // Three events were sent but one line is expected: only the form without a value logs.
    EXPECT_EQ(Messages(engine::LogType::Info), (std::vector<std::string>{"GearUnlocked event Logged"}));
}

TEST_F(AnalyticsHandlerTest, ASecondHandlerDestroysItself) {
    AnalyticsHandler& first = Make("Analytics");
    // Held as a Ref because the object is destroyed during Step; Get then has to return null,
    // where a plain pointer would dangle.
    engine::Ref<engine::GameObject> second = &Make("Another").gameObject();
    Step();
    EXPECT_EQ(AnalyticsHandler::instance(), &first);
    EXPECT_EQ(second.Get(), nullptr);
}

TEST_F(AnalyticsHandlerTest, TheDataPageOpensInTheBrowserOrItsFailureIsAWarning) {
    std::vector<std::vector<std::string>> launched;
    engine::Platform::SetLauncher([&](const std::vector<std::string>& argv) { launched.push_back(argv); });
    AnalyticsHandler& handler = Make("Analytics");
    handler.OpenDataURL();
    // The scripted service keeps the callbacks instead of answering, so the test decides when the
    // reply comes and whether it succeeds.
    ASSERT_TRUE(service->pendingUrl);
    service->pendingUrl("file:///tmp/data.html");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), "file:///tmp/data.html");

    handler.OpenDataURL();
    service->pendingFailure("offline");
    EXPECT_EQ(Messages(engine::LogType::Warning),
              (std::vector<std::string>{"Failed to get data privacy page URL: offline"}));
}

class LocalAnalyticsTest : public testsupport::WorldFixture {
protected:
    testsupport::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order.
    std::filesystem::path store = dir.Path() / "save.analytics.db";
    // In seconds. Time stands still unless a test assigns a new value, which makes the expected
    // lengths and ages exact.
    double now = 1000.0;
    // Captures the fixture and reads now at each call, so later assignments are seen by a service
    // that is already running.
    LocalAnalyticsService::Clock clock = [this] { return now; };
};

TEST_F(LocalAnalyticsTest, EventsAreStoredWithTypesAndSummarised) {
    std::string session;
    {
        // The empty second argument is the main-thread poster. It is needed here for nothing, as
        // no data page is requested.
        LocalAnalyticsService service(store, {}, clock);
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
    // Collecting into a map makes the comparison independent of the order in which the summary
    // lists events.
    for (const auto& e : summary.events) counts[e.name] = e.count;
    EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{
                          {"CoinCollected", 1}, {"DistanceReached", 2}, {"GearUnlocked", 1}, {"UsingJetpack: Trail", 1}}));
    ASSERT_EQ(summary.sessions.size(), 1u);
    EXPECT_EQ(summary.sessions[0].id, session);
    // The first event is at 1000 and the last at 1042.5, so the session is 42.5 seconds long.
    EXPECT_DOUBLE_EQ(summary.sessions[0].Length(), 42.5);
    EXPECT_EQ(summary.sessions[0].events, 5);
    // Three parameter names were sent, but the text one, "note", gets no row. The rows left are
    // CoinCollected (int) at index 0 and DistanceReached (float) at index 1.
    ASSERT_EQ(summary.parameters.size(), 2u) << "text values are not summed";
    EXPECT_EQ(summary.parameters[1].event, "DistanceReached");
    EXPECT_EQ(summary.parameters[1].type, "float");
    // 120 + 80 = 200 over two events, hence a mean of 100.
    EXPECT_DOUBLE_EQ(summary.parameters[1].sum, 200.0);
    EXPECT_DOUBLE_EQ(summary.parameters[1].Mean(), 100.0);
    EXPECT_EQ(summary.parameters[0].type, "int");
}

TEST_F(LocalAnalyticsTest, EachRunIsItsOwnSessionAndFlushMakesEventsVisibleWhileRunning) {
    LocalAnalyticsService first(store, {}, clock);
    first.CustomEvent("A", {});
    // The summary reads the file and not the service's memory, so the event has to be written out
    // first.
    first.Flush();
    EXPECT_EQ(SummarizeAnalytics(store).events.size(), 1u) << "written while the game still runs";
    {
        // Opens the same file while the first service still has it open; both must be able to
        // write.
        LocalAnalyticsService second(store, {}, clock);
        second.CustomEvent("B", {});
    }
    EXPECT_EQ(SummarizeAnalytics(store).sessions.size(), 2u);
}

TEST_F(LocalAnalyticsTest, TheDataPageIsEscapedAndItsAddressArrivesOnTheMainThread) {
    auto& queue = world().Extension<engine::MainThreadQueue>();
    LocalAnalyticsService service(store, queue.Poster(), clock);
    service.CustomEvent("<script>alert(1)</script>", {{"x", std::string("a&b")}});
    std::string url;
    service.RequestDataUrl([&](const std::string& u) { url = u; }, [](const std::string&) {});
    service.Flush();
    // Nothing reaches the caller outside a frame.
    for (int i = 0; i < 200 && url.empty(); ++i) {
        // Up to 200 waits of 5 ms, so about a second before giving up; a URL that never came then
        // fails the prefix check below.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Only the callback sets url, and it may run only inside Step. However far the service got
        // during the sleep, url must still be empty here.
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
    EXPECT_THROW(SummarizeAnalytics(dir.Path() / "none.db"), engine::StoreError);
    // A valid SQLite file without the analytics tables. The inner scope closes the database before
    // the summary opens it.
    std::filesystem::path foreign = dir.Path() / "foreign.db";
    { engine::SqliteDatabase db(foreign); db.Exec("CREATE TABLE other(x)"); }
    try {
        SummarizeAnalytics(foreign);
        FAIL() << "a foreign file was summarised";
    } catch (const engine::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("foreign.db"), std::string::npos);
    }
}

// Reads in binary mode so that no byte is translated and two results can be compared exactly. A
// file that cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(LocalAnalyticsTest, AForeignOrDamagedStoreIsSetAsideUntouchedAndTheEventsGoToANewOne) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // Two ways for a store to be unusable: a proper database whose events table has other columns,
    // and 5000 bytes that are no database at all. Each maker closes its file before returning, so
    // the bytes read afterwards are complete.
    const std::vector<Case> cases{
        // The shape that crashed the writer: a table "events" of another program.
        {"foreign", [&] {
             engine::SqliteDatabase db(store);
             db.Exec("CREATE TABLE events(id INTEGER PRIMARY KEY, what TEXT); INSERT INTO events(what) VALUES('theirs')");
         }},
        {"garbage", [&] { std::ofstream(store, std::ios::binary) << std::string(5000, '\x7f'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty log and directory. Otherwise the second would also count
        // the first one's warning and set-aside file, and find two where one is expected.
        ClearLog();
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        c.make();
        std::string before = FileBytes(store);
        {
            LocalAnalyticsService service(store, {}, clock);
            service.CustomEvent("GearUnlocked", {});
            service.CustomEvent("CoinCollected", {{"CoinCollected", std::int32_t{3}}});
        }
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            // The part after "damaged-" is not known to the test, so the file is found by its
            // prefix; rfind with position 0 matches only at the start.
            if (entry.path().filename().string().rfind("save.analytics.db.damaged-", 0) == 0) aside.push_back(entry.path());
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(FileBytes(aside[0]), before) << "nothing is added to a foreign file";
        auto warnings = Messages(engine::LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(store.string()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(aside[0].string()), std::string::npos) << warnings[0];
        // The original path now holds a new store, which contains both events sent after the old
        // file was moved away.
        AnalyticsSummary summary = SummarizeAnalytics(store);
        EXPECT_EQ(summary.events.size(), 2u);
        EXPECT_EQ(summary.sessions.size(), 1u);
    }
}

TEST_F(LocalAnalyticsTest, AFileChangedUnderTheWriterDropsEventsAndTheGameGoesOn) {
    LocalAnalyticsService service(store, {}, clock);
    service.CustomEvent("A", {});
    service.Flush();
    {
        engine::SqliteDatabase other(store);
        // Removes a table behind the back of the open service, so that its next write of an event
        // with parameters fails.
        other.Exec("DROP TABLE parameters");
    }
    service.CustomEvent("B", {{"x", 1.0f}});
    service.Flush();
    // The events table still exists, yet B is missing from the names read at the end: an event and
    // its parameters are stored together or not at all.
    EXPECT_EQ(service.DroppedCount(), 1u);
    {
        engine::SqliteDatabase other(store);
        other.Exec("CREATE TABLE parameters(event INTEGER NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, "
                   "value TEXT NOT NULL, number REAL NOT NULL)");
    }
    service.CustomEvent("C", {});
    service.Flush();
    EXPECT_EQ(service.DroppedCount(), 1u) << "writes resume once the file has its tables again";
    std::vector<std::string> names;
    for (const auto& e : SummarizeAnalytics(store).events) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
}

// How much of a store is in use, as the bound counts it.
std::uint64_t InUse(const std::filesystem::path& store) {
    engine::SqliteDatabase db(store, engine::SqliteDatabase::Mode::ReadOnly);
    auto one = [&](const char* sql) {
        engine::SqliteStatement s = db.Prepare(sql);
        s.Step();
        return static_cast<std::uint64_t>(s.Int(0));
    };
    // Pages freed by deletes stay in the file for reuse, so the file size would overstate what is
    // used. With 30 pages, 6 of them free, and 4096 bytes a page, 24 * 4096 = 98304 bytes are in
    // use.
    return (one("PRAGMA page_count") - one("PRAGMA freelist_count")) * one("PRAGMA page_size");
}

TEST_F(LocalAnalyticsTest, TheStoreStaysBoundedAndTheOldestEventsGoFirst) {
    AnalyticsStoreOptions options;
    options.maxStoreBytes = 96u << 10;
    // Zero has to mean no age limit: over 200 events spaced a second apart must survive, so size
    // alone decides what goes.
    options.maxAgeDays = 0.0;
    std::string lastSession;
    const std::vector<AnalyticsParameter> values{{"DistanceReached", 431.0f}, {"Track", std::string("ramp")}};
    // Sessions of 300 events each, every session opened and closed as a run of the game does,
    // and one long session that prunes while it writes (a bot's thousands of runs).
    for (int run = 0; run < 12; ++run) {
        LocalAnalyticsService service(store, {}, clock, options);
        lastSession = service.SessionId();
        // Eleven runs of 300 and one of 3000 make 6300 events, far more than the bound can hold.
        for (int i = 0; i < (run == 11 ? 3000 : 300); ++i) {
            now += 1.0;
            service.CustomEvent("DistanceReached", values);
            // Writes in batches at 0, 50, 100 and so on, so the store grows and is pruned during a
            // run and not just when it closes.
            if (i % 50 == 0) service.Flush();
        }
    }
    EXPECT_LE(InUse(store), options.maxStoreBytes);
    {
        engine::SqliteDatabase db(store, engine::SqliteDatabase::Mode::ReadOnly);
        engine::SqliteStatement oldest = db.Prepare("SELECT min(time), max(time), count(*) FROM events");
        ASSERT_TRUE(oldest.Step());
        EXPECT_DOUBLE_EQ(oldest.Real(1), now) << "the newest event is kept";
        // The first run's events lie at 1001 to 1300, so an oldest time above 1300 means that all
        // of them are gone.
        EXPECT_GT(oldest.Real(0), 1000.0 + 300.0) << "the first run's events went";
        // Guards the other side: pruning that emptied most of the store would also meet the bound.
        EXPECT_GT(oldest.Int(2), 200);
        engine::SqliteStatement orphans = db.Prepare("SELECT count(*) FROM parameters p WHERE NOT EXISTS (SELECT 1 FROM events e WHERE e.id = p.event)");
        ASSERT_TRUE(orphans.Step());
        EXPECT_EQ(orphans.Int(0), 0) << "an event's parameters go with it";
    }
    AnalyticsSummary summary = SummarizeAnalytics(store);
    ASSERT_FALSE(summary.sessions.empty());
    EXPECT_EQ(summary.sessions.back().id, lastSession);
    for (const auto& session : summary.sessions) EXPECT_GT(session.events, 0) << "no session is left without events";
}

TEST_F(LocalAnalyticsTest, EventsOlderThanTheAgeLimitGoWhenTheStoreOpens) {
    AnalyticsStoreOptions options;
    options.maxAgeDays = 30.0;
    {
        LocalAnalyticsService old(store, {}, clock, options);
        old.CustomEvent("Old", {{"x", 1.0f}});
    }
    // Old is now 29 days old and still inside the limit of 30, so this run keeps it.
    now += 29.0 * 86400.0;
    {
        LocalAnalyticsService recent(store, {}, clock, options);
        recent.CustomEvent("Recent", {});
    }
    // Two more days make Old 31 days old and Recent 2, so the limit falls between them.
    now += 2.0 * 86400.0;
    // There is no event and no flush before the summary, so the test relies on opening the store
    // to prune it.
    LocalAnalyticsService later(store, {}, clock, options);
    AnalyticsSummary summary = SummarizeAnalytics(store);
    ASSERT_EQ(summary.events.size(), 1u);
    EXPECT_EQ(summary.events[0].name, "Recent");
    EXPECT_TRUE(summary.parameters.empty());
    // The first session went with its only event. The one just opened counts although it has no
    // events yet.
    EXPECT_EQ(summary.sessions.size(), 2u) << "the recent run and this one";
}

TEST_F(LocalAnalyticsTest, ANearlyFullDiskStopsTheWritesUntilThereIsRoomAgain) {
    std::uint64_t free = 100u << 20;
    AnalyticsStoreOptions options;
    options.reserveBytes = 8u << 20;
    // Reads free through a reference, so the test changes the disk's state by assigning to it. It
    // is declared before the service and therefore outlives it.
    options.freeSpace = [&](const std::filesystem::path&) { return std::optional<std::uint64_t>(free); };
    // A zero interval makes the service ask again each time; a remembered answer would hide the
    // changes below.
    options.freeSpaceInterval = std::chrono::milliseconds(0);
    LocalAnalyticsService service(store, {}, clock, options);
    service.CustomEvent("Before", {});
    service.Flush();
    // 3 MiB is under the 8 MiB reserve, so writing has to stop. The event is dropped, not held
    // back: it is still absent after room returns.
    free = 3u << 20;
    service.CustomEvent("WhileFull", {{"x", 2.0f}});
    service.Flush();
    EXPECT_EQ(service.DroppedCount(), 1u);
    free = 50u << 20;
    service.CustomEvent("After", {});
    service.Flush();
    std::vector<std::string> names;
    for (const auto& e : SummarizeAnalytics(store).events) names.push_back(e.name);
    // Before was written first but After is listed first, so the summary is not in order of
    // arrival.
    EXPECT_EQ(names, (std::vector<std::string>{"After", "Before"}));
}

TEST_F(LocalAnalyticsTest, NoStoreIsMadeOnANearlyFullDiskAndTheRunGoesOnWithoutOne) {
    AnalyticsStoreOptions options;
    // No reserve is set, so this relies on the default being above 1 MiB.
    options.freeSpace = [](const std::filesystem::path&) { return std::optional<std::uint64_t>(1u << 20); };
    {
        LocalAnalyticsService service(store, {}, clock, options);
        service.CustomEvent("A", {});
        service.Flush();
        EXPECT_EQ(service.DroppedCount(), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(store));
    // One warning covers the run; the dropped event adds none of its own.
    ASSERT_EQ(Messages(engine::LogType::Warning).size(), 1u);
    EXPECT_NE(Messages(engine::LogType::Warning)[0].find("nearly full"), std::string::npos);
}

}  // namespace
