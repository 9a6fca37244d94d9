// The services' tools run as a user runs them, against a save that a game in this process uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.hpp"
#include "engine/core/sqlite_db.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/cloud/cloud_handler.hpp"
#include "services/local_services.hpp"
#include "services/store/side_store.hpp"
#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Result = testsupport::ProcessRunner::Result;

// Takes the list by value because it puts the application's path in front, so callers write just
// the words a user would type after the program name.
Result RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), ZC_APP_BINARY);
    return testsupport::ProcessRunner::Run(std::move(args));
}

// The services in this process and the tools in child processes share no memory: they meet in the
// files that stand beside the save path, so each test passes the same path to both sides.
class ServiceTools : public testsupport::WorldFixture {
protected:
    testsupport::TempDir dir;
    // Must stay declared below the folder: members are initialised in declaration order, and this
    // one is built from it.
    std::string save = (dir / "save.db").string();
};

TEST_F(ServiceTools, AnalyticsSummaryCountsEventsAndAveragesValues) {
    {
        // The inner block ends the services before the tool starts, so the summary reads what a
        // finished session left on disk. The event calls are static and take no services object;
        // the local is there for its lifetime.
        Zephyrcraft::LocalServiceOptions options;
        options.save = save;
        Zephyrcraft::LocalServices services(world(), options);
        Zephyrcraft::AnalyticsHandler::CustomEvents("GearUnlocked");
        Zephyrcraft::AnalyticsHandler::CustomEvents("DistanceReached", 100.0f);
        Zephyrcraft::AnalyticsHandler::CustomEvents("DistanceReached", 300.0f);
    }
    Result json = RunTool({"analytics", "summary", "--save", save, "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.out;
    auto summary = nlohmann::json::parse(json.out);
    // Three events were raised but under two names, and the summary has one row for each name.
    EXPECT_EQ(summary["events"].size(), 2u);
    EXPECT_EQ(summary["sessions"].size(), 1u);
    // GearUnlocked carried no number, so DistanceReached alone gets a value row, with mean (100 +
    // 300) / 2 = 200.
    ASSERT_EQ(summary["values"].size(), 1u);
    EXPECT_EQ(summary["values"][0]["event"], "DistanceReached");
    EXPECT_DOUBLE_EQ(summary["values"][0]["mean"].get<double>(), 200.0);

    Result text = RunTool({"analytics", "summary", "--save", save});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("DistanceReached / DistanceReached (float): count 2, sum 400, mean 200"), std::string::npos)
        << text.out;

    // No session ever ran on this save. The tool has to fail and name the analytics file it
    // derived from the save: other.db gives other.analytics.db.
    Result missing = RunTool({"analytics", "summary", "--save", (dir / "other.db").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("other.analytics.db"), std::string::npos) << missing.out;
}

// SQLite can put helper files beside a database it opens, and a tool that just reads must not
// leave such files behind. The comparison is of file names, not of their contents.
TEST_F(ServiceTools, AnalyticsSummaryLeavesTheFolderAsItFoundIt) {
    {
        Zephyrcraft::LocalServiceOptions options;
        options.save = save;
        Zephyrcraft::LocalServices services(world(), options);
        Zephyrcraft::AnalyticsHandler::CustomEvents("GearUnlocked");
    }
    auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
        // A directory iterator promises no order, so the names are sorted before two listings are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> before = files();
    // The second run shows that the first left the store readable, and that repeated runs add no
    // files either.
    for (int i = 0; i < 2; ++i) {
        Result summary = RunTool({"analytics", "summary", "--save", save});
        ASSERT_EQ(summary.exitCode, 0) << summary.out;
    }
    EXPECT_EQ(files(), before);
}

// Side files the game can do without never keep it from starting on a good save.
TEST_F(ServiceTools, DamagedOrForeignSideFilesAreSetAsideAndTheGamePlays) {
    {
        // The two stores are spoilt in different ways. This one is a valid SQLite database whose
        // events table has foreign columns; the messaging one below is 4096 bytes that are no
        // database at all. The block closes the connection before the game opens the file.
        engine::SqliteDatabase foreign(Zephyrcraft::BesideSave(save, "analytics"));
        foreign.Exec("CREATE TABLE events(id INTEGER PRIMARY KEY, what TEXT)");
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the child process starts.
    std::ofstream(Zephyrcraft::BesideSave(save, "messaging"), std::ios::binary) << std::string(4096, '\x01');
    Result played = RunTool({"play", "--headless", "--frames", "30", "--save", save});
    EXPECT_EQ(played.exitCode, 0) << played.out;
    for (const char* store : {"analytics", "messaging"}) {
        std::string path = Zephyrcraft::BesideSave(save, store).string();
        EXPECT_NE(played.out.find(path + " cannot be used"), std::string::npos) << played.out;
        // Just the start of the new name is matched; what follows the dash is left open.
        EXPECT_NE(played.out.find("set aside as " + path + ".damaged-"), std::string::npos) << played.out;
    }
    // A summary without a store exits with 1, as the first test shows, so 0 here means a usable
    // analytics store stands at the old path again.
    Result summary = RunTool({"analytics", "summary", "--save", save});
    EXPECT_EQ(summary.exitCode, 0) << summary.out;
}

TEST_F(ServiceTools, AMessageSentByTheCommandReachesTheRunningGameOnce) {
    Zephyrcraft::LocalServiceOptions options;
    options.save = save;
    Zephyrcraft::LocalServices services(world(), options);
    auto& cloud = world().CreateGameObject("Cloud").AddComponent<CloudHandler>();
    cloud.Initialize();
    // Compares whole lines, so a message logged twice counts as 2 and a longer line containing the
    // text counts as 0.
    auto countOf = [&](const std::string& line) {
        int n = 0;
        for (const auto& m : Messages(engine::LogType::Info)) n += m == line ? 1 : 0;
        return n;
    };
    // Steps the world until the condition holds, for at most 600 rounds of 5 ms, so about three
    // seconds or more. The sleep gives real time to work outside the frame. The condition is
    // checked once more after the last round.
    auto run = [&](auto pred) {
        for (int i = 0; i < 600 && !pred(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Step();
        }
        return pred();
    };
    ASSERT_TRUE(run([&] { return cloud.cloudInitialized; }));

    // Without the "--" the leading dash of the text would make it look like an option.
    Result sent = RunTool({"message", "send", "--save", save, "--from", "Support", "--", "-50% on jetpacks"});
    ASSERT_EQ(sent.exitCode, 0) << sent.out;
    Result linked = RunTool({"message", "link", "--save", save, "zephyrcraft://reward?coins=100"});
    ASSERT_EQ(linked.exitCode, 0) << linked.out;
    // Waits for the link, which was sent second, and then expects the message to be there already:
    // the earlier one must not arrive later than the link.
    ASSERT_TRUE(run([&] { return countOf("Received dynamic link zephyrcraft://reward?coins=100") == 1; }));
    EXPECT_EQ(countOf("Received a new message from: Support"), 1);
    // The condition never holds, so this uses up all 600 rounds; its false result is expected and
    // ignored.
    run([] { return false; });  // a while longer: nothing comes twice
    EXPECT_EQ(countOf("Received a new message from: Support"), 1);
    EXPECT_EQ(countOf("Received dynamic link zephyrcraft://reward?coins=100"), 1);
}

// The example in `message send --help`: the words after "--" are the text, the first one a dash.
TEST_F(ServiceTools, MessageSendTakesTheWordsAfterTheDashesAsTheText) {
    // The text arrives as two arguments and has to be stored joined by one space. The second call
    // passes its text as a single argument and, having no leading dash, needs no "--".
    Result sent = RunTool({"message", "send", "--save", save, "--from", "Ops", "--", "-5", "coins"});
    ASSERT_EQ(sent.exitCode, 0) << sent.out;
    Result quoted = RunTool({"message", "send", "--save", save, "--from", "Ops", "one text"});
    ASSERT_EQ(quoted.exitCode, 0) << quoted.out;
    // No game runs in this test to take the messages, so both rows are still in the inbox. Opening
    // it read-only keeps the check from changing what it inspects.
    engine::SqliteDatabase inbox(Zephyrcraft::BesideSave(save, "messaging"), engine::SqliteDatabase::Mode::ReadOnly);
    engine::SqliteStatement read = inbox.Prepare("SELECT sender, body FROM inbox ORDER BY id");
    std::vector<std::string> bodies;
    while (read.Step()) {
        EXPECT_EQ(read.Text(0), "Ops");
        bodies.push_back(read.Text(1));
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"-5 coins", "one text"}));
    EXPECT_NE(RunTool({"message", "send", "--help"}).out.find("message send --from Ops -- -5 coins"), std::string::npos);
}

// The ad manager's events ("InterstitialAdClosedEvent") are lines of the debug log: -v shows them.
TEST(AdsDemo, HeadlessVisitCollectsAndPaysAndEveryModeRuns) {
    Result ok = RunTool({"-v", "demo", "ads", "--headless"});
    ASSERT_EQ(ok.exitCode, 0) << ok.out;
    // The sums fit together: the run without ads below ends at 150 after collecting 50, and the
    // rewarded video adds 500 to that, giving 650.
    EXPECT_NE(ok.out.find("demo ads: rewarded video paid 500 coins, total 650"), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("InterstitialAdClosedEvent"), std::string::npos);

    Result none = RunTool({"demo", "ads", "--headless", "--ads", "none"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_NE(none.out.find("demo ads: run collected 50 coins, total 150"), std::string::npos) << "collected without an ad";
    EXPECT_NE(none.out.find("demo ads: NoAdPopup opened"), std::string::npos) << none.out;

    Result fail = RunTool({"-v", "demo", "ads", "--headless", "--ads", "fail"});
    EXPECT_NE(fail.out.find("InterstitialAdShowFailedEvent"), std::string::npos) << fail.out;
    EXPECT_NE(fail.out.find("demo ads: NoAdPopup opened"), std::string::npos);

    // An unknown mode must be refused with the list of accepted ones, not replaced by a default.
    Result bad = RunTool({"demo", "ads", "--headless", "--ads", "sometimes"});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.out.find("ok, slow, none or fail"), std::string::npos);
}

}  // namespace
