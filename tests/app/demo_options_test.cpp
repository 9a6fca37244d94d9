// What every demo shares, run as a user runs it: the exit code when a screenshot asked for is not
// written, a display that cannot be reached, the --size and --headless options, and the network
// demo's answer shown whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process_runner.hpp"

namespace {

namespace fs = std::filesystem;

using testsupport::ProcessRunner;
using Result = ProcessRunner::Result;

// No display at all: both variables empty, as a login without a desktop has them.
const std::vector<std::string> kNoDisplay = {"DISPLAY=", "WAYLAND_DISPLAY="};
// A display that is named but not there.
const std::vector<std::string> kUnreachable = {"DISPLAY=:777", "WAYLAND_DISPLAY="};

bool HavePeers() { return fs::exists(fs::path(ZC_SOURCE_DIR) / "tests" / "peers" / "node_modules"); }

Result RunApp(std::vector<std::string> args, std::vector<std::string> env) {
    args.insert(args.begin(), ZC_APP_BINARY);
    // The driver libraries a failed display probe loads leak at exit, which is not ours to fix.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    return ProcessRunner::Run(args, env);
}

class DemoOptions : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("zc_demo_options_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Shot() const { return (dir / "shot.png").string(); }
};

// A screenshot that was asked for and cannot be taken fails the run, whatever else went well.
TEST_F(DemoOptions, AScreenshotAskedForWithoutADisplayIsExitOne) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    std::vector<Case> cases = {
        {{"demo", "gestures", "--screenshot", Shot()}, "demo gestures: no display, no screenshot written"},
        {{"demo", "ads", "--screenshot", Shot()}, "demo ads: no display, no screenshot written"},
        {{"demo", "render", "--frames", "3", "--screenshot", Shot()}, "demo render: no display, no screenshot written"},
    };
    if (HavePeers())
        cases.push_back({{"demo", "net", "--local", "--seconds", "2", "--screenshot", Shot()},
                         "demo net: no display, no screenshot written"});
    for (const Case& c : cases) {
        const Result r = RunApp(c.args, kNoDisplay);
        EXPECT_EQ(r.exitCode, 1) << c.args[1] << ": " << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(Shot())) << c.args[1];
    }
}

// A display that is set but cannot be reached is an error that names it, not a run drawn off
// screen; --headless runs without it.
TEST_F(DemoOptions, ADisplayThatCannotBeReachedIsAnErrorNamingItUnlessHeadless) {
    const std::string save = (dir / "save.db").string();
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"demo", "render", "--frames", "3"}, 1},
        {{"demo", "ui"}, 1},
        {{"play", "--frames", "3", "--save", save}, 1},
        {{"demo", "render", "--frames", "3", "--headless"}, 0},
        {{"demo", "ui", "--headless"}, 0},
        {{"play", "--frames", "3", "--headless", "--save", save}, 0},
    };
    for (const auto& c : cases) {
        const Result r = RunApp(c.args, kUnreachable);
        const std::string what = c.args[0] + " " + c.args[1] + (c.exitCode ? "" : " headless");
        EXPECT_EQ(r.exitCode, c.exitCode) << what << ": " << r.out;
        EXPECT_EQ(r.out.find("the display :777 (DISPLAY) cannot be reached") != std::string::npos, c.exitCode == 1)
            << what << ": " << r.out;
        EXPECT_EQ(r.out.find(" window, "), std::string::npos) << what << ": " << r.out;
    }
}

// Every demo takes --size WIDTHxHEIGHT and --headless, and refuses a size that is none.
TEST_F(DemoOptions, EveryDemoTakesSizeAndHeadless) {
    for (const char* demo : {"render", "physics", "ui", "screens", "run", "ads", "gestures", "net"}) {
        const Result bad = RunApp({"demo", demo, "--headless", "--size", "wide"}, {});
        EXPECT_EQ(bad.exitCode, 1) << demo << ": " << bad.out;
        EXPECT_NE(bad.out.find("demo " + std::string(demo) + ": --size wants WIDTHxHEIGHT in pixels"), std::string::npos)
            << demo << ": " << bad.out;
    }
    const Result render = RunApp({"demo", "render", "--headless", "--size", "320x200", "--frames", "4"}, {});
    EXPECT_EQ(render.exitCode, 0) << render.out;
    EXPECT_NE(render.out.find("demo render: headless; ran 4 frames, nothing drawn"), std::string::npos) << render.out;
}

// In a window, a screenshot without the script is of the board as it opens, and the demo then
// quits instead of waiting for the window to close (the timeout only ends a hung run).
TEST_F(DemoOptions, TheGesturesScreenshotWithoutTheScriptIsTakenAndTheDemoQuits) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty() || ProcessRunner::FindOnPath("timeout").empty())
        GTEST_SKIP() << "xvfb-run is not installed";
    const Result r = ProcessRunner::Run({"timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", ZC_APP_BINARY,
                                         "demo", "gestures", "--screenshot", Shot()},
                                        {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(fs::is_regular_file(Shot())) << r.out;
    EXPECT_NE(r.out.find("Screenshot written to " + Shot() + "\n"), std::string::npos) << r.out;
}

// The REST answer is shown whole (here 50 bytes of JSON), not cut in the middle.
TEST_F(DemoOptions, TheNetworkDemoShowsTheWholeAnswer) {
    if (!HavePeers()) GTEST_SKIP() << "the test peers are not installed (tests/peers/node_modules)";
    const Result r = RunApp({"demo", "net", "--local", "--headless", "--seconds", "3"}, {});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::vector<std::string> rest = ProcessRunner::LinesAfter(r.out, "demo net: REST: answered in ");
    ASSERT_EQ(rest.size(), 1u) << r.out;
    const std::size_t json = rest[0].find("bytes: ");
    ASSERT_NE(json, std::string::npos) << rest[0];
    const auto answer = nlohmann::json::parse(rest[0].substr(json + 7), nullptr, false);
    ASSERT_FALSE(answer.is_discarded()) << rest[0];
    EXPECT_EQ(answer, nlohmann::json::parse(R"({"Status":200,"Message":"slow","Data":{"ms":1200}})")) << rest[0];
}

}  // namespace
