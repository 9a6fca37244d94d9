// `zephyrcraft play` stopped by a termination signal (TERM, INT, HUP) ends its world the normal
// way, and the game hears that it goes to the background first: the time of leaving is saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/preferences.hpp"
#include "game/foundation/constant.hpp"
#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

TEST(PlaySignal, ATerminatedRunEndsItsLoopAndReportsNormally) {
    const std::string timeout = testsupport::ProcessRunner::FindOnPath("timeout");
    if (timeout.empty()) GTEST_SKIP() << "no timeout program to send the signal";
    testsupport::TempDir dir("zc_play_signal");
    // Far more frames than three seconds run; the signal comes first, late enough that a loaded
    // machine has started the game and installed its handlers. --foreground sends the one signal to
    // the game alone (without it timeout also signals the whole process group, and a second signal
    // before the loop has answered the first rightly ends the game at once). --preserve-status
    // passes on the game's own exit status (128 + 15 had the signal killed it).
    testsupport::ProcessRunner::Result r =
        testsupport::ProcessRunner::Run({timeout, "--foreground", "--preserve-status", "-s", "TERM", "3", ZC_APP_BINARY, "play",
                                         "--headless", "--frames", "2000000000", "--save", (dir / "save.db").string()});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("play: "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("2000000000 frames"), std::string::npos) << r.out;
    auto save = engine::Preferences::OpenReadOnly(dir / "save.db");
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->GetString(Zephyrcraft::Constant::LAST_PLAY_TIME, "").empty()) << r.out;
}

// Reads a whole file; empty when there is none.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts the game with these arguments, its output into a file and its report beside it, and
// sends it a signal once the report says the game's menu opened.
struct Signalled {
    int status = 0;
    std::string out;
    std::string report;
};
Signalled PlayAndSignal(std::vector<std::string> args, const std::filesystem::path& save, int signal) {
    const std::filesystem::path log = save.parent_path() / "out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::filesystem::path report = save.parent_path() / "report.jsonl";
    args.insert(args.begin(),
                {ZC_APP_BINARY, "play", "--headless", "--save", save.string(), "--report", report.string()});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    Signalled result;
    if (posix_spawn(&child, ZC_APP_BINARY, &actions, nullptr, argv.data(), environ) != 0) return result;
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Contents(report).find("\"MainMenu\"") == std::string::npos && std::chrono::steady_clock::now() < deadline &&
           waitpid(child, &result.status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(child, signal);
    waitpid(child, &result.status, 0);
    result.out = Contents(log);
    result.report = Contents(report);
    return result;
}

// A script or the bot stopped by a signal (a terminal closed, a TERM, Ctrl-C) ends the world the
// normal way, saving the time of leaving, says so and exits with the signal's conventional code.
struct SignalCase {
    const char* name;
    bool bot;
    int signal;
    const char* says;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
class PlayStoppedBySignal : public testing::TestWithParam<SignalCase> {};

TEST_P(PlayStoppedBySignal, SaysSoAndExitsWithTheSignalsCode) {
    testsupport::TempDir dir("zc_play_signal");
    const std::filesystem::path save = dir / "save.db";
    std::vector<std::string> args;
    if (GetParam().bot) {
        args = {"--bot", "--runs", "100000", "--seed", "3"};
    } else {
        std::ofstream(dir / "script.txt") << "wait 100000\n";
        args = {"--script", (dir / "script.txt").string()};
    }
    const Signalled r = PlayAndSignal(args, save, GetParam().signal);
    ASSERT_TRUE(WIFEXITED(r.status)) << "ended by the signal itself: " << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 128 + GetParam().signal) << r.out;
    EXPECT_NE(r.out.find(std::string("play: stopped by ") + GetParam().says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("the reward was not collected"), std::string::npos) << r.out;
    const std::string says = GetParam().bot ? std::string("bot run 1: stopped by ") + GetParam().says
                                            : std::string("line 1: wait 100000: stopped by ") + GetParam().says;
    EXPECT_NE(r.report.find(says), std::string::npos) << r.report;
    auto saved = engine::Preferences::OpenReadOnly(save);
    EXPECT_FALSE(saved->GetString(Zephyrcraft::Constant::LAST_PLAY_TIME, "").empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayStoppedBySignal,
                         testing::Values(SignalCase{"ScriptTerm", false, SIGTERM, "SIGTERM"},
                                         SignalCase{"ScriptHangUp", false, SIGHUP, "SIGHUP"},
                                         SignalCase{"BotInterrupt", true, SIGINT, "SIGINT"},
                                         SignalCase{"BotHangUp", true, SIGHUP, "SIGHUP"}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
