// `zephyrcraft play --script` as a process: a script read whole before the game starts, its steps
// played headless through the game's input, and the JSON Lines report it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    // A missing script, or a directory, is named once with the reason; a directory is no empty script.
    const ProcessRunner::Result missing = Play(dir_ / "missing.txt");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("play: the script " + (dir_ / "missing.txt").string() + ": there is no such file\n"),
              std::string::npos)
        << missing.out;
    fs::create_directories(dir_ / "steps");
    const ProcessRunner::Result folder = Play(dir_ / "steps");
    EXPECT_EQ(folder.exitCode, 1) << folder.out;
    EXPECT_NE(folder.out.find("play: the script " + (dir_ / "steps").string() + ": it is a directory, not a script\n"),
              std::string::npos)
        << folder.out;
    EXPECT_FALSE(fs::exists(dir_ / "save.db")) << "the game did not start";
    // A byte-order mark before the first step is not part of it: the error is the one on line 3.
    const ProcessRunner::Result marked = Play(Write("marked.txt", "\xEF\xBB\xBFtap\n\nfly away\n"));
    EXPECT_EQ(marked.exitCode, 1);
    EXPECT_NE(marked.out.find(": line 3: unknown step \"fly\""), std::string::npos) << marked.out;
    const ProcessRunner::Result both = ProcessRunner::Run({ZC_APP_BINARY, "play", "--headless", "--bot", "--script", "x"});
    EXPECT_NE(both.exitCode, 0);
    EXPECT_NE(both.out.find("excludes"), std::string::npos) << both.out;
}

// The events of one run, in the order the report has them, each the first of its kind after the
// one before: the menu, the start, the launch, the fuel's end, the landing, the game over, the
// collect and the coins it paid.
TEST_F(PlayScriptProcess, AWholeRunOnAFreshSaveReportsItsMomentsInOrderWithTheGamesFigures) {
    const ProcessRunner::Result r = Play(Write("run.txt",
                                               "click PersonalizeAd/YesButton\n"
                                               "click TapToSlideButton\n"
                                               "wait 1\n"
                                               "tap                   # the arrow\n"
                                               "until launch\n"
                                               "hold 1                # the jetpack, longer than its fuel\n"
                                               "until landing\n"
                                               "until game_over\n"
                                               "click GameOver/CollectButton\n"
                                               "until coins\n"),
                                         {"--seed", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::vector<json> events = Events();
    const std::vector<std::string> wanted = {"screen", "run_start", "launch", "fuel_end", "landing",
                                             "game_over", "collect", "coins"};
    std::vector<json> found;
    std::size_t next = 0;
    for (const json& e : events) {
        if (next == wanted.size()) break;
        if (e["event"] != wanted[next]) continue;
        if (next == 0 && (e["name"] != "MainMenu" || e["open"] != true)) continue;
        found.push_back(e);
        ++next;
    }
    ASSERT_EQ(found.size(), wanted.size()) << r.out;
    for (const json& e : events) EXPECT_NE(e["event"], "error") << e;

    // The launch's figures are the ones the game computed at the tap: the velocity follows from the
    // markers as placed, the push and the ramp's angle.
    const json& launch = found[2];
    const std::vector<float> start = launch["start"], target = launch["target"], v = launch["velocity"];
    const float push = launch["push"], angle = launch["angle_deg"], g = launch["gravity"];
    EXPECT_TRUE(launch["launch_type"] == "Ok" || launch["launch_type"] == "Awesome" || launch["launch_type"] == "Epic" ||
                launch["launch_type"] == "Totally_Epic")
        << launch;
    const float dx = target[0] - start[0], dz = target[2] + push - start[2];
    const float d = std::sqrt(dx * dx + dz * dz);
    const float theta = angle * 0.017453292f;
    const float speed = std::sqrt(d * d * g / (2.0f * (1.0f - d * std::tan(theta))));
    EXPECT_NEAR(v[2] + std::min(v[1], 100.0f), speed + std::min(speed * std::tan(theta), 100.0f), 1e-3f * speed) << launch;
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(launch["fuel_time"].get<float>(), 0.3f) << "the fuel of a fresh save, as the boost track has it";
    EXPECT_GE(found[3]["fuel_used"].get<float>(), 0.3f);

    // The reward collected plainly is what the game over screen offered, and a fresh save's total.
    const json& over = found[5];
    EXPECT_EQ(found[6]["kind"], "default");
    EXPECT_EQ(found[6]["amount"], over["default_reward"]);
    EXPECT_EQ(found[7]["total"], over["default_reward"]);
    EXPECT_GT(over["distance"].get<int>(), 0);
    EXPECT_EQ(over["is_best"], true);
}

TEST_F(PlayScriptProcess, TheBotWithASeedPlaysTheSameRunsAgain) {
    auto bot = [&](const std::string& save) {
        return ProcessRunner::Run({ZC_APP_BINARY, "play", "--headless", "--bot", "--runs", "3", "--seed", "11", "--save",
                                   (dir_ / save).string()});
    };
    const ProcessRunner::Result first = bot("a.db"), second = bot("b.db");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    ASSERT_EQ(second.exitCode, 0) << second.out;
    const std::vector<std::string> lines = ProcessRunner::LinesAfter(first.out, "bot: run ");
    ASSERT_EQ(lines.size(), 3u) << first.out;
    EXPECT_EQ(lines, ProcessRunner::LinesAfter(second.out, "bot: run "));
    EXPECT_EQ(lines[0].rfind("1: launch ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].find("launch None"), std::string::npos) << lines[0];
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
