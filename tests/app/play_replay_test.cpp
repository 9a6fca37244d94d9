// `zephyrcraft play` records every session to the replay folder, and `play --replay` plays one
// again on a copy of its save: the same report byte for byte, or the first report line that is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessRunner;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayReplay : public ::testing::Test {
protected:
    std::vector<std::string> Env() const { return {"XDG_STATE_HOME=" + (dir_ / "state").string()}; }
    ProcessRunner::Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), ZC_APP_BINARY);
        return ProcessRunner::Run(args, Env());
    }
    // Plays a session headless with these arguments, its report to report.jsonl; the replay it left.
    fs::path Record(std::vector<std::string> extra) {
        std::vector<std::string> args = {"play", "--headless", "--save", Save().string(), "--report", Report().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProcessRunner::Result r = Run(args);
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.out;
        return Latest();
    }
    fs::path Latest() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_ / "state" / "zephyrcraft" / "replays"))
            if (entry.path().extension() == ".replay") found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found.empty() ? fs::path() : found.back();
    }
    ProcessRunner::Result Replay(const fs::path& replay, const fs::path& report) {
        return Run({"play", "--replay", replay.string(), "--headless", "--report", report.string()});
    }
    fs::path Save() const { return dir_ / "save.db"; }
    fs::path Report() const { return dir_ / "report.jsonl"; }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }

    testsupport::TempDir dir_{"zc_play_replay"};
};

struct Recorded {
    const char* name;
    std::vector<std::string> args;
    // Sessions on the save before the one replayed, so that it starts with a past.
    int before = 0;
};

// A script (a click, a launch, a failing step at the end), the bot, and free play: each replays to
// the report its session wrote, on a copy of the save as it was before, which is left as it was.
TEST_F(PlayReplay, EverySessionReplaysToTheSameReport) {
    const fs::path script = Write("script.txt",
                                  "click PersonalizeAd/YesButton\n"
                                  "click TapToSlideButton\n"
                                  "tap\nuntil launch\nhold 1\n"
                                  "until game_over\n"
                                  "click GameOver/CollectButton\n"
                                  "until coins\n"
                                  "click NoSuchButton\n");
    const std::vector<Recorded> cases = {
        {"script", {"--script", script.string(), "--seed", "7"}, 0},
        {"bot", {"--bot", "--runs", "2"}, 1},
        {"free play", {"--frames", "200"}, 1},
    };
    for (const Recorded& c : cases) {
        SCOPED_TRACE(c.name);
        // A save with a past: the second session starts where the first left it.
        fs::remove(Save());
        for (int i = 0; i < c.before; ++i) Record(c.args);
        const fs::path replay = Record(c.args);
        ASSERT_FALSE(replay.empty());
        const std::string recorded = ReadAll(Report());
        ASSERT_FALSE(recorded.empty());
        const std::string saveAfter = ReadAll(Save());
        const fs::path again = dir_ / "again.jsonl";
        const ProcessRunner::Result r = Replay(replay, again);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find("replay matches"), std::string::npos) << r.out;
        EXPECT_EQ(ReadAll(again), recorded);
        EXPECT_EQ(ReadAll(Save()), saveAfter) << "the replay played on a copy";
    }
}

// A save changed after the recording: the first report line that comes out otherwise is named.
TEST_F(PlayReplay, AnAlteredSaveNamesTheFirstLineThatDiffers) {
    Record({"--bot", "--runs", "1", "--seed", "3"});
    const fs::path replay = Record({"--bot", "--runs", "1", "--seed", "3"});
    const fs::path copy = fs::path(replay).concat(".save");
    ASSERT_TRUE(fs::exists(copy));
    // The coin total's key, whatever its prefix.
    const ProcessRunner::Result list = Run({"prefs", "list", "--save", copy.string()});
    ASSERT_EQ(list.exitCode, 0) << list.out;
    std::istringstream lines(list.out);
    std::string key;
    for (std::string line; std::getline(lines, line);)
        if (const auto tab = line.find('\t'); tab != std::string::npos && line.substr(0, tab).ends_with("Total_Coin"))
            key = line.substr(0, tab);
    ASSERT_FALSE(key.empty()) << list.out;
    ASSERT_EQ(Run({"prefs", "set", key, "123456", "--save", copy.string()}).exitCode, 0);

    const ProcessRunner::Result r = Replay(replay, dir_ / "again.jsonl");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("replay differs: report line "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("replay matches"), std::string::npos) << r.out;
    // The line named is the replayed one, with the altered total in it.
    EXPECT_NE(r.out.find("\"coins\""), std::string::npos) << r.out;
}

// A game killed mid-session leaves a replay cut anywhere, even inside a line: it plays up to
// there, and the report lines it reaches are the recorded ones.
TEST_F(PlayReplay, ACutShortReplayPlaysToItsEnd) {
    const fs::path replay = Record({"--bot", "--runs", "1", "--seed", "5"});
    const std::string whole = ReadAll(replay);
    const std::string recorded = ReadAll(Report());
    const fs::path cut = Write("cut.replay", whole.substr(0, whole.size() / 2 + 3));
    // The copy's header names the save beside the original; beside the cut one it has the same name.
    const std::string saveName = fs::path(replay).filename().string() + ".save";
    fs::copy_file(fs::path(replay).concat(".save"), dir_ / saveName);

    const fs::path again = dir_ / "again.jsonl";
    const ProcessRunner::Result r = Replay(cut, again);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("where the recording was cut short"), std::string::npos) << r.out;
    const std::string played = ReadAll(again);
    ASSERT_FALSE(played.empty());
    EXPECT_LT(played.size(), recorded.size());
    EXPECT_EQ(recorded.substr(0, played.size()), played);
}

// A replay of another build is refused, naming both versions; so is a file that is not a replay.
TEST_F(PlayReplay, AnotherVersionOrAnotherFileIsRefused) {
    const fs::path replay = Record({"--frames", "30"});
    std::string text = ReadAll(replay);
    const auto at = text.find("version ");
    ASSERT_NE(at, std::string::npos);
    const auto end = text.find('\n', at);
    const std::string ours = text.substr(at + 8, end - at - 8);
    text.replace(at, end - at, "version 0.0.1-old");
    const ProcessRunner::Result old = Replay(Write("old.replay", text), dir_ / "old.jsonl");
    EXPECT_EQ(old.exitCode, 1) << old.out;
    EXPECT_NE(old.out.find("recorded by version 0.0.1-old; this is version " + ours), std::string::npos) << old.out;

    const ProcessRunner::Result other = Replay(Write("notes.replay", "shopping list\n"), dir_ / "other.jsonl");
    EXPECT_EQ(other.exitCode, 1) << other.out;
    EXPECT_NE(other.out.find("is not a replay of this game"), std::string::npos) << other.out;
}

// Only the last sessions are kept.
TEST_F(PlayReplay, TheFolderKeepsTheLastTwentySessions) {
    const fs::path folder = dir_ / "state" / "zephyrcraft" / "replays";
    fs::create_directories(folder);
    for (int i = 0; i < 25; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "20200101-0000%02d.000-1.replay", i);
        std::ofstream(folder / name) << "x\n";
        std::ofstream(folder / (std::string(name) + ".save")) << "x";
    }
    const fs::path newest = Record({"--frames", "10"});
    int replays = 0, saves = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        replays += entry.path().extension() == ".replay";
        saves += entry.path().extension() == ".save";
    }
    EXPECT_EQ(replays, 20);
    EXPECT_EQ(saves, 20);
    EXPECT_FALSE(fs::exists(folder / "20200101-000005.000-1.replay")) << "the oldest go first";
    EXPECT_TRUE(fs::exists(folder / "20200101-000006.000-1.replay"));
    EXPECT_EQ(newest.parent_path(), folder);
}

// The bug report: one .tar.gz of the last replay, its save, the save, the log and the analytics
// summary, that tar reads back as the files themselves.
TEST_F(PlayReplay, TheReportBundlesTheLastSessionForABugReport) {
    if (ProcessRunner::FindOnPath("tar").empty()) GTEST_SKIP() << "tar is not installed";
    const fs::path replay = Record({"--frames", "120"});
    const fs::path bundle = dir_ / "bug.tar.gz";
    const ProcessRunner::Result r = Run({"report", "--out", bundle.string(), "--save", Save().string()});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find(bundle.string()), std::string::npos) << r.out;
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    const ProcessRunner::Result unpacked = ProcessRunner::Run({"tar", "-xzf", bundle.string(), "-C", out.string()});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.out;
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(out)) folders.push_back(entry.path());
    ASSERT_EQ(folders.size(), 1u);
    const fs::path inside = folders.front();
    EXPECT_EQ(ReadAll(inside / replay.filename()), ReadAll(replay));
    EXPECT_EQ(ReadAll(inside / (replay.filename().string() + ".save")), ReadAll(fs::path(replay).concat(".save")));
    EXPECT_EQ(ReadAll(inside / "save.db"), ReadAll(Save()));
    EXPECT_NE(ReadAll(inside / "analytics.json").find("\"events\""), std::string::npos);
    EXPECT_TRUE(fs::exists(inside / "zephyrcraft.log")) << r.out;
}

// In a window under a virtual display: frames of real, uneven length and presses that come through
// the windowing system's own queue; played headless, the same report.
TEST_F(PlayReplay, AWindowedSessionReplaysHeadlessToTheSameReport) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    std::vector<std::string> env = Env();
    env.push_back("ZEPHYRCRAFT_TEST_PRESSES=100,140,180,220");
    // The GL driver under Xvfb leaks at exit, which is not ours to fix.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    const ProcessRunner::Result played =
        ProcessRunner::Run({"xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", ZC_APP_BINARY, "play", "--frames", "240",
                            "--save", Save().string(), "--report", Report().string()},
                           env);
    ASSERT_EQ(played.exitCode, 0) << played.out;
    ASSERT_NE(played.out.find("window"), std::string::npos) << played.out;
    const fs::path replay = Latest();
    const std::string text = ReadAll(replay);
    // The presses as they reached the game, and frame times the display's pace gave.
    std::istringstream lines(text);
    int presses = 0;
    std::vector<double> clocks;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("i 1 0 1 ")) ++presses;
        if (line.starts_with("f ")) clocks.push_back(std::stod(line.substr(2)));
    }
    EXPECT_EQ(presses, 4);
    ASSERT_GT(clocks.size(), 100u);
    std::vector<double> steps;
    for (std::size_t i = 1; i < clocks.size(); ++i) steps.push_back(clocks[i] - clocks[i - 1]);
    EXPECT_NE(*std::min_element(steps.begin(), steps.end()), *std::max_element(steps.begin(), steps.end()));

    const fs::path again = dir_ / "again.jsonl";
    const ProcessRunner::Result r = Replay(replay, again);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("replay matches"), std::string::npos) << r.out;
    EXPECT_EQ(ReadAll(again), ReadAll(Report()));
}

}  // namespace
