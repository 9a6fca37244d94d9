#include "engine/core/platform.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "engine/core/debug.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/scoped_env.hpp"

namespace {

namespace fs = std::filesystem;
using engine::NetworkReachability;
using engine::Platform;
using testsupport::ScopedEnv;
using namespace std::chrono_literals;

// A fresh folder for one test, named after this file's tests.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("zc_platform") {}
};

void WriteText(const fs::path& path, const std::string& text) {
    // The parent folders are made first, because opening an ofstream does not create them.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Works in another folder for its lifetime.
class ScopedCwd {
public:
    // The old folder is saved before the change, and the destructor goes back to it. The working
    // folder belongs to the whole process, so later tests would otherwise run in the wrong place.
    explicit ScopedCwd(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~ScopedCwd() { fs::current_path(previous_); }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    fs::path previous_;
};

// Waits for something a child process does, failing after a generous bound.
template <class Condition>
bool WaitFor(Condition condition) {
    // Measured on the steady clock, so a change of the system time can't shorten or stretch the
    // wait.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class PlatformTest : public ::testing::Test {
protected:
    PlatformTest() : wasEnabled_(engine::Debug::StderrEnabled()) { engine::Debug::SetStderrEnabled(false); }
    // The hooks outlive the test object, and some capture it or a test's locals, so they are
    // cleared here, before the members they use are destroyed.
    ~PlatformTest() override {
        Platform::SetLauncher(nullptr);
        Platform::SetVibrateHandler(nullptr);
        Platform::SetReachabilityOverride(std::nullopt);
        Platform::SetClock(nullptr);
        engine::Debug::SetStderrEnabled(wasEnabled_);
    }

    std::vector<std::string> Lines(engine::LogType type) const {
        std::vector<std::string> lines;
        for (const auto& entry : log_)
            if (entry.type == type) lines.push_back(entry.message);
        return lines;
    }

    // Replaces the launcher with one that records what it is given.
    void RecordLaunches() {
        // Captures the fixture; its destructor takes the launcher out again.
        Platform::SetLauncher([this](const std::vector<std::string>& argv) { launches_.push_back(argv); });
    }

    bool wasEnabled_;
    std::vector<engine::LogEntry> log_;
    // Declared after log_, so it is destroyed first and can't write to a list that no longer
    // exists.
    engine::ScopedLogListener listener_{[this](const engine::LogEntry& entry) { log_.push_back(entry); }};
    std::vector<std::vector<std::string>> launches_;
};

// Addresses with spaces, quotes, shell operators, substitutions, a line break and a leading space.
// A shell or a splitting step anywhere on the way would change them or run part of them.
const std::string kAwkwardAddresses[] = {
    "https://example.org/terms",
    "https://example.org/privacy policy.html",
    "https://example.org/?q=\"double\"&r='single'",
    "https://example.org/;rm -rf ~;",
    "https://example.org/$(touch pwned)",
    "https://example.org/`touch pwned`",
    "https://example.org/a|b&c>d<e",
    "market://details?id=com.example.game",
    "https://example.org/\u00fcber\nsecond line",
    " -leading space is not an option",
};

TEST_F(PlatformTest, TheAddressReachesTheLauncherAsOneUntouchedArgument) {
    RecordLaunches();
    for (const std::string& url : kAwkwardAddresses) Platform::OpenURL(url);
    // Also shows that none was refused; the last one starts with a space, not a dash, so it
    // doesn't count as an option.
    ASSERT_EQ(launches_.size(), std::size(kAwkwardAddresses));
    for (std::size_t i = 0; i < launches_.size(); ++i)
        EXPECT_EQ(launches_[i], (std::vector<std::string>{"xdg-open", kAwkwardAddresses[i]}));
    EXPECT_TRUE(Lines(engine::LogType::Warning).empty());
}

TEST_F(PlatformTest, EmptyAndOptionLikeAddressesAreRefused) {
    RecordLaunches();
    const std::string refused[] = {"", "-", "--help", "--manual", "-x https://example.org"};
    for (const std::string& url : refused) Platform::OpenURL(url);
    EXPECT_TRUE(launches_.empty());
    auto warnings = Lines(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), std::size(refused));
    // Starts at 1 because index 0 is the empty address, whose warning is only counted. The others
    // must quote the address they refused.
    for (std::size_t i = 1; i < std::size(refused); ++i)
        EXPECT_NE(warnings[i].find("\"" + refused[i] + "\""), std::string::npos) << warnings[i];
}

TEST_F(PlatformTest, ALauncherThatCannotStartGivesAWarning) {
    Platform::SetLauncher([](const std::vector<std::string>&) {
        // The launcher reports failure by throwing. OpenURL has to catch it and put both the
        // address and the reason into a single warning.
        throw std::system_error(ENOENT, std::generic_category(), "cannot start xdg-open");
    });
    EXPECT_NO_THROW(Platform::OpenURL("https://example.org"));
    auto warnings = Lines(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("https://example.org"), std::string::npos);
    EXPECT_NE(warnings[0].find("cannot start xdg-open"), std::string::npos);
}

// The real launcher, with a stand-in xdg-open first on PATH that writes down its process id and
// its arguments (NUL-separated) and exits.
TEST_F(PlatformTest, TheRealLauncherRunsNoShellAndLeavesNoZombie) {
    TempDir dir;
    const fs::path script = dir / "bin" / "xdg-open";
    // The script writes to a temporary name and renames it when done, so once the output file
    // exists it is complete. The first line is the script's process id, and each argument after it
    // ends in a NUL.
    WriteText(script,
              "#!/bin/sh\n"
              "{ echo $$; for a in \"$@\"; do printf '%s\\000' \"$a\"; done; } > \"$ZC_FAKE_OPEN_OUT.tmp\"\n"
              "mv \"$ZC_FAKE_OPEN_OUT.tmp\" \"$ZC_FAKE_OPEN_OUT\"\n");
    // Without the execute permission the script could not be started as a program.
    fs::permissions(script, fs::perms::owner_all);
    ScopedEnv path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
    // Shell syntax in the addresses would create "pwned" here if anything interpreted it.
    ScopedCwd cwd(dir.Path());

    int index = 0;
    for (const std::string& url : kAwkwardAddresses) {
        SCOPED_TRACE(url);
        // A new file for each address, so the wait below can't be satisfied by the output of an
        // earlier run.
        const fs::path out = dir / ("out" + std::to_string(index++));
        ScopedEnv outEnv("ZC_FAKE_OPEN_OUT", out.string());
        Platform::OpenURL(url);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(out); })) << "the stand-in never ran";

        std::ifstream in(out, std::ios::binary);
        std::string pidLine;
        std::getline(in, pidLine);
        std::string rest((std::istreambuf_iterator<char>(in)), {});
        // Exactly one NUL, at the end, means exactly one argument; an address split in two would
        // leave another in the middle.
        EXPECT_EQ(rest, url + '\0');
        // An exited process keeps its /proc entry until its parent has collected it, so the
        // entry's disappearance shows that no zombie is left.
        const fs::path proc = "/proc/" + pidLine;
        EXPECT_TRUE(WaitFor([&] { return !fs::exists(proc); })) << "process " << pidLine << " was not reaped";
    }
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_TRUE(Lines(engine::LogType::Warning).empty());
}

TEST_F(PlatformTest, AMissingOpenerIsAWarningNotACrash) {
    TempDir empty;
    // PATH holds just an empty folder, so the real launcher finds no xdg-open even where one is
    // installed.
    ScopedEnv path("PATH", empty.Path().string());
    EXPECT_NO_THROW(Platform::OpenURL("https://example.org"));
    auto warnings = Lines(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("xdg-open"), std::string::npos) << warnings[0];
}

TEST_F(PlatformTest, VibrateWritesALineUntilAHandlerTakesOver) {
    Platform::Vibrate();
    int calls = 0;
    Platform::SetVibrateHandler([&] { ++calls; });
    Platform::Vibrate();
    Platform::Vibrate();
    Platform::SetVibrateHandler(nullptr);
    Platform::Vibrate();
    EXPECT_EQ(calls, 2);
    // The first and last calls write the two lines; the two in between go to the handler instead.
    EXPECT_EQ(Lines(engine::LogType::Info), (std::vector<std::string>{"Vibrate", "Vibrate"}));
}

TEST_F(PlatformTest, ReachabilityCanBeForced) {
    for (auto value : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                       NetworkReachability::ReachableViaLocalAreaNetwork}) {
        Platform::SetReachabilityOverride(value);
        EXPECT_EQ(Platform::InternetReachability(), value);
    }
    // With no forced value the answer comes from the system's own folder again, whatever that is
    // on the machine running the test.
    Platform::SetReachabilityOverride(std::nullopt);
    EXPECT_EQ(Platform::InternetReachability(), Platform::ReachabilityFrom("/sys/class/net"));
}

TEST(PlatformReachability, ReadsInterfacesLikeSysClassNet) {
    struct Interface {
        const char* name;
        const char* operstate;
        const char* uevent;
    };
    struct Case {
        const char* name;
        std::vector<Interface> interfaces;
        NetworkReachability expected;
    };
    const Case cases[] = {
        {"nothing", {}, NetworkReachability::NotReachable},
        {"loopback only", {{"lo", "up\n", ""}}, NetworkReachability::NotReachable},
        {"wired down", {{"lo", "up\n", ""}, {"eth0", "down\n", ""}}, NetworkReachability::NotReachable},
        {"wired dormant", {{"eth0", "dormant\n", ""}}, NetworkReachability::NotReachable},
        {"wired up", {{"lo", "up\n", ""}, {"eth0", "up\n", "INTERFACE=eth0\n"}},
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"mobile up", {{"wwan0", "up\n", "DEVTYPE=wwan\nINTERFACE=wwan0\n"}},
         NetworkReachability::ReachableViaCarrierDataNetwork},
        {"mobile down", {{"wwan0", "down\n", "DEVTYPE=wwan\n"}}, NetworkReachability::NotReachable},
        {"wireless beats mobile",
         {{"wwan0", "up\n", "DEVTYPE=wwan\n"}, {"wlan0", "up\n", "DEVTYPE=wlan\n"}},
         NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Made even when a case has no interfaces, so that an empty folder and a missing one,
        // checked after the loop, are separate cases.
        fs::create_directories(dir / "net");
        for (const Interface& i : c.interfaces) {
            WriteText(dir / "net" / i.name / "operstate", i.operstate);
            WriteText(dir / "net" / i.name / "uevent", i.uevent);
        }
        // Only interfaces that are up count, loopback is ignored, and DEVTYPE=wwan marks a mobile
        // link. If both kinds are up, the local network wins.
        EXPECT_EQ(Platform::ReachabilityFrom(dir / "net"), c.expected);
    }
    EXPECT_EQ(Platform::ReachabilityFrom("/nonexistent/net"), NetworkReachability::NotReachable);
}

TEST_F(PlatformTest, LocalNowFollowsTheClockOverride) {
    const auto fixed = std::chrono::system_clock::time_point(1'700'000'000s);
    Platform::SetClock([fixed] { return fixed; });
    EXPECT_EQ(Platform::LocalNow(), fixed);
    Platform::SetClock(nullptr);
    const auto before = std::chrono::system_clock::now();
    const auto now = Platform::LocalNow();
    // The real clock moves between calls, so the result is bracketed by two readings instead of
    // compared for equality.
    EXPECT_LE(before, now);
    EXPECT_LE(now, std::chrono::system_clock::now());
}

TEST_F(PlatformTest, UtcOffsetFollowsTheTimeZoneAtTheCurrentInstant) {
    struct Case {
        const char* tz;
        std::int64_t unixSeconds;
        std::chrono::seconds expected;
    };
    constexpr std::int64_t kJanuary2024 = 1705320000;  // 2024-01-15 12:00 UTC
    constexpr std::int64_t kJuly2024 = 1719835200;     // 2024-07-01 12:00 UTC
    // POSIX zone strings give the hours to add to local time to reach UTC, so the sign is
    // reversed: EST5 means -5h. The last two rows use one zone on both sides of its summer time
    // change, giving 1h in January and 2h in July.
    const Case cases[] = {
        {"UTC0", kJuly2024, 0s},
        {"EST5", kJuly2024, -5h},
        {"<+0530>-5:30", kJanuary2024, 5h + 30min},
        {"CET-1CEST,M3.5.0,M10.5.0/3", kJanuary2024, 1h},
        {"CET-1CEST,M3.5.0,M10.5.0/3", kJuly2024, 2h},
    };
    {
        ScopedEnv tz("TZ", "");
        for (const Case& c : cases) {
            setenv("TZ", c.tz, 1);
            const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(c.unixSeconds));
            // The offset depends on the instant as well as the zone, so the clock is set for each
            // case.
            Platform::SetClock([at] { return at; });
            EXPECT_EQ(Platform::UtcOffset(), c.expected) << c.tz;
        }
    }
    // Runs after the block has closed, so that the C library reads TZ again and doesn't keep the
    // last case's zone.
    tzset();
}

}  // namespace
