// The game's debug log as a user meets it: kept in the log file, with stderr left to the
// command's own lines, warnings and errors; -v puts it back on stderr; the sound library's own
// errors are not printed over the game's warning.
#include <gtest/gtest.h>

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
using Result = ProcessRunner::Result;

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class GameLog : public ::testing::Test {
protected:
    testsupport::TempDir dir{"zc_debug_log"};
    fs::path LogPath() const { return dir / "state" / "zephyrcraft" / "zephyrcraft.log"; }
    // One bot run of a seed over a fresh save, so that every run logs the same; extra goes
    // before the command's name, after it with after.
    Result Bot(std::vector<std::string> extra, bool after = false) {
        std::vector<std::string> args = {ZC_APP_BINARY, "play", "--headless", "--bot", "--runs", "1", "--seed", "3",
                                         "--save", (dir / ("save" + std::to_string(++runs_) + ".db")).string()};
        args.insert(args.begin() + (after ? 2 : 1), extra.begin(), extra.end());
        return ProcessRunner::Run(args, {"XDG_STATE_HOME=" + (dir / "state").string()});
    }

private:
    int runs_ = 0;
};

// The bot's lines are the command's own; the game's chatter ("Vibrate" at every landing) is in
// the file, and -v (before or after the command's name) shows it on stderr instead.
TEST_F(GameLog, TheBotsOutputIsItsOwnLinesAndTheDebugLogIsInTheFile) {
    const Result quiet = Bot({});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.out;
    EXPECT_EQ(Count(quiet.out, "Vibrate"), 0) << quiet.out;
    EXPECT_EQ(Count(quiet.out, "bot: run 1: "), 1) << quiet.out;
    const std::string kept = Read(LogPath());
    EXPECT_GT(Count(kept, "Vibrate"), 0) << kept;

    for (const char* verbose : {"-v", "--log-to-stderr"}) {
        const Result loud = Bot({verbose});
        ASSERT_EQ(loud.exitCode, 0) << loud.out;
        EXPECT_EQ(Count(loud.out, "Vibrate"), Count(kept, "Vibrate")) << verbose << ": " << loud.out;
    }
    const Result after = Bot({"-v"}, true);
    EXPECT_EQ(Count(after.out, "Vibrate"), Count(kept, "Vibrate")) << after.out;
    // The runs with -v wrote no file of their own: the first run's is still the latest.
    EXPECT_EQ(Read(LogPath()), kept);
    EXPECT_FALSE(fs::exists(LogPath().string() + ".1"));
}

TEST_F(GameLog, TheHelpNamesTheLogFile) {
    const Result help = ProcessRunner::Run({ZC_APP_BINARY, "--help"});
    ASSERT_EQ(help.exitCode, 0) << help.out;
    EXPECT_NE(help.out.find("$XDG_STATE_HOME/zephyrcraft/zephyrcraft.log"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("~/.local/state/zephyrcraft/zephyrcraft.log"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--log-to-stderr"), std::string::npos) << help.out;
}

// A window with no sound card: the game's one warning, none of the sound library's own lines.
TEST_F(GameLog, AWindowedRunWithoutASoundDeviceSaysSoOnce) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const Result r = ProcessRunner::Run({"xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", ZC_APP_BINARY, "demo",
                                         "physics", "--frames", "20"},
                                        {"ASAN_OPTIONS=detect_leaks=0", "XDG_STATE_HOME=" + (dir / "state").string()});
    EXPECT_EQ(r.exitCode, 1) << "too few frames to land: " << r.out;
    if (r.out.find("Audio: no sound device") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(Count(r.out, "ALSA lib"), 0) << r.out;
    EXPECT_EQ(Count(r.out, "Audio: no sound device"), 1) << r.out;
}

}  // namespace
