// The debug log kept in a file: what it holds, how earlier sessions are kept, where it lives,
// and what reaches stderr beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/log_file.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stderr sink on, information lines on it as asked, and both put back afterwards.
class StderrSink {
public:
    explicit StderrSink(bool info) : enabled_(engine::Debug::StderrEnabled()), info_(engine::Debug::StderrInfo()) {
        engine::Debug::SetStderrEnabled(true);
        engine::Debug::SetStderrInfo(info);
    }
    ~StderrSink() {
        engine::Debug::SetStderrEnabled(enabled_);
        engine::Debug::SetStderrInfo(info_);
    }

private:
    bool enabled_, info_;
};

TEST(LogFile, HoldsEveryLineAsStderrWordsItAndKeepsTheEarlierSessionsUpToItsBound) {
    testsupport::TempDir dir("zc_log_file");
    const fs::path log = dir / "state" / "game.log";
    StderrSink sink(false);
    for (const char* session : {"one", "two", "three", "four", "five"}) {
        engine::LogFile file(log);
        testing::internal::CaptureStderr();
        engine::Debug::Log(std::string("session ") + session);
        engine::Debug::LogWarning("careful");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Warning] careful\n") << "information stays off stderr";
    }
    EXPECT_EQ(Read(log), "session five\n[Warning] careful\n");
    EXPECT_EQ(Read(log.string() + ".1"), "session four\n[Warning] careful\n");
    EXPECT_EQ(Read(log.string() + ".3"), "session two\n[Warning] careful\n");
    EXPECT_FALSE(fs::exists(log.string() + ".4")) << "three earlier sessions are kept, no more";

    // A session that logs nothing leaves the last one's file where it is.
    { engine::LogFile quiet(log); }
    EXPECT_EQ(Read(log), "session five\n[Warning] careful\n");
    // Once the file is gone, its lines are no longer written to it.
    engine::Debug::Log("after");
    EXPECT_EQ(Read(log).find("after"), std::string::npos);
}

TEST(LogFile, AFileThatCannotBeWrittenIsSaidOnceAndTheLogGoesToStderr) {
    testsupport::TempDir dir("zc_log_file");
    std::ofstream(dir / "taken") << "a file where the folder would be";
    const fs::path log = dir / "taken" / "game.log";
    StderrSink sink(false);
    engine::LogFile file(log);
    testing::internal::CaptureStderr();
    engine::Debug::Log("first");
    engine::Debug::Log("second");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("[Warning] Log: the log file " + log.string() + " cannot be written (", 0), 0u) << said;
    EXPECT_NE(said.find("); the log goes to stderr\nfirst\nsecond\n"), std::string::npos) << said;
}

// A notice answers what was asked for (a file written): stderr shows it while it keeps other
// information off.
TEST(LogFile, StderrKeepsInformationOffButShowsNoticesWarningsAndErrors) {
    StderrSink sink(false);
    std::vector<engine::LogEntry> heard;
    engine::ScopedLogListener listener([&](const engine::LogEntry& entry) { heard.push_back(entry); });
    testing::internal::CaptureStderr();
    engine::Debug::Log("detail");
    engine::Debug::LogNotice("Screenshot written to x.png");
    engine::Debug::LogError("broken");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Screenshot written to x.png\n[Error] broken\n");
    ASSERT_EQ(heard.size(), 3u) << "listeners hear every line";
    EXPECT_EQ(heard[1].type, engine::LogType::Info);
}

TEST(LogFile, TheStateFolderFollowsTheXdgRules) {
    const struct {
        const char* state;
        const char* home;
        fs::path expected;
    } cases[] = {
        {"/var/state", "/home/ann", "/var/state/game"},
        {"relative/state", "/home/ann", "/home/ann/.local/state/game"},
        {"", "/home/ann", "/home/ann/.local/state/game"},
    };
    for (const auto& c : cases) {
        testsupport::ScopedEnv state("XDG_STATE_HOME", c.state);
        testsupport::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(engine::LogFile::StateFolder("game"), c.expected) << "XDG_STATE_HOME=" << c.state;
    }
}

}  // namespace
