// `zephyrcraft play --script` as a process: a script read whole before the game starts, its steps
// played headless through the game's input, and the JSON Lines report it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ProcessRunner;

class PlayScriptProcess : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path) << text;
        return path;
    }
    ProcessRunner::Result Play(const fs::path& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {ZC_APP_BINARY, "play", "--headless", "--save", (dir_ / "save.db").string(),
                                         "--script", script.string(), "--report", Report().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return ProcessRunner::Run(args);
    }
    fs::path Report() const { return dir_ / "report.jsonl"; }
    std::vector<json> Events() const {
        std::vector<json> events;
        std::ifstream in(Report());
        for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
        return events;
    }

    testsupport::TempDir dir_{"zc_play_script"};
};

TEST_F(PlayScriptProcess, AStepThatCannotBeDoneEndsTheRunWithAnErrorNamingItsLine) {
    const ProcessRunner::Result r = Play(Write("bad.txt",
                                               "click PersonalizeAd/YesButton  # the consent popup of a fresh save\n"
                                               "click NoSuchButton\n"
                                               "tap\n"));
    EXPECT_EQ(r.exitCode, 1) << r.out;
    const std::vector<json> events = Events();
    ASSERT_FALSE(events.empty()) << r.out;
    EXPECT_EQ(events.front(), (json{{"t", events.front()["t"]}, {"event", "analytics"}, {"name", "UpgradeBonus"}}));
    // Nothing after the error: the tap on line 3 was never played.
    const json& last = events.back();
    EXPECT_EQ(last["event"], "error");
    EXPECT_EQ(last["message"],
              "line 2: click NoSuchButton: no button \"NoSuchButton\" became clickable on an open screen within 10 s");
    double previous = 0.0;
    for (const json& e : events) {
        EXPECT_GE(e["t"].get<double>(), previous) << e;
        previous = e["t"].get<double>();
    }
}

TEST_F(PlayScriptProcess, AScriptThatCannotBeReadIsRefusedBeforeTheGameStarts) {
    const ProcessRunner::Result r = Play(Write("typo.txt", "tap\n\nfly away\n"));
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("play: the script " + (dir_ / "typo.txt").string() + ": line 3: unknown step \"fly\""),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(dir_ / "save.db")) << "the game did not start";
    EXPECT_FALSE(fs::exists(Report()));
    EXPECT_EQ(Play(dir_ / "missing.txt").exitCode, 1);
    const ProcessRunner::Result both = ProcessRunner::Run({ZC_APP_BINARY, "play", "--headless", "--bot", "--script", "x"});
    EXPECT_NE(both.exitCode, 0);
    EXPECT_NE(both.out.find("excludes"), std::string::npos) << both.out;
}

// In a window the same script runs on real time; its shots are the frames it drew, and --stats
// still reports the frame times at the end.
TEST_F(PlayScriptProcess, InAWindowAShotWritesTheCurrentFrameAndTheStatsAreReported) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = dir_ / "menu.png";
    const fs::path script = Write("shot.txt", "click PersonalizeAd/YesButton\nwait 0.3\nshot " + shot.string() + "\n");
    // The GL driver under Xvfb leaks at exit, which is not ours to fix.
    const ProcessRunner::Result r = ProcessRunner::Run(
        {"xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", ZC_APP_BINARY, "play", "--save", (dir_ / "save.db").string(),
         "--script", script.string(), "--report", Report().string(), "--stats"},
        {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(fs::is_regular_file(shot)) << r.out;
    EXPECT_NE(r.out.find("Screenshot written to " + shot.string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("play stats: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("99th percentile"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("in a 540 x 960 window"), std::string::npos) << r.out;
}

}  // namespace
