// The interface demo run as a user runs it: headless with its scripted clicks, and in a real window
// on a virtual display, whose screenshots are read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/debug.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/process_runner.hpp"

namespace {

namespace fs = std::filesystem;

using testsupport::ProcessRunner;
using Result = ProcessRunner::Result;

// The demo's own journal lines, without the "demo ui: " prefix, in order.
std::vector<std::string> Journal(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("demo ui: ", 0) == 0) lines.push_back(line.substr(9));
    }
    return lines;
}

const std::vector<std::string> kSequence{
    "MainMenu opened",
    "MainMenu: toggle Sound off",
    "MainMenu: dropdown Difficulty = Hard",
    "MainMenu: field Name = \"Ann\"",
    "MainMenu: clicked OpenSettings",
    "MainMenu closed",
    "Settings opened",
    "Settings: back",
    "Settings closed",
    "MainMenu opened",
};

TEST(UiDemo, HeadlessPlaysTheScriptedClicksAndPrintsWhatHappened) {
    Result r = ProcessRunner::Run({ZC_APP_BINARY, "demo", "ui", "--headless"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> expected = kSequence;
    expected.push_back("active screens: MainMenu");
    EXPECT_EQ(Journal(r.out), expected) << r.out;

    // A screenshot asked for that a headless run cannot take fails the run, after the same script.
    r = ProcessRunner::Run({ZC_APP_BINARY, "demo", "ui", "--headless", "--screenshot", "/nonexistent/x"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    expected.insert(expected.end() - 1, "no display, no screenshot written");
    EXPECT_EQ(Journal(r.out), expected) << r.out;
}

// How often text occurs in out.
int Count(const std::string& out, const std::string& text) {
    int count = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++count;
    return count;
}

// Runs the demo in a window on a virtual display. The GL driver under Xvfb leaks at exit and that
// is not ours to fix: the windowed child skips the leak check, which the headless runs keep.
Result RunInWindow(std::vector<std::string> args) {
    std::vector<std::string> command = {"xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", ZC_APP_BINARY, "demo", "ui"};
    command.insert(command.end(), args.begin(), args.end());
    return ProcessRunner::Run(command, {"ASAN_OPTIONS=detect_leaks=0"});
}

void ExpectNear(const engine::Color& actual, const engine::Color& expected, const std::string& where) {
    const float tolerance = 3.0f / 255.0f;
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

TEST(UiDemo, InAWindowTheClickSwitchesTheDrawnScreen) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("zc_ui_demo_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string prefix = (dir / "shot").string();

    Result r = RunInWindow({"--script", "--screenshot", prefix});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> expected = kSequence;
    expected.push_back("active screens: MainMenu");
    EXPECT_EQ(Journal(r.out), expected) << r.out;
    EXPECT_EQ(Count(r.out, "Screenshot written to " + prefix + "-1.png\n"), 1) << r.out;
    EXPECT_EQ(Count(r.out, "Screenshot written to " + prefix + "-2.png\n"), 1) << r.out;
    EXPECT_EQ(Count(r.out, "creenshot written"), 2) << r.out;

    engine::Debug::SetStderrEnabled(false);
    auto before = engine::Texture::Load(prefix + "-1.png");
    auto after = engine::Texture::Load(prefix + "-2.png");
    engine::Debug::SetStderrEnabled(true);
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->width(), after->width());
    const int w = before->width(), h = before->height();
    ASSERT_GT(w, 0);

    // Fractions of the window: a corner of the background, and the first button (420 of 1920
    // reference units above the centre) left of its caption.
    struct Probe {
        const char* what;
        float x, y;
        engine::Color menu, settings;
    };
    const Probe probes[] = {
        {"background", 0.04f, 0.04f, {0.12f, 0.30f, 0.70f, 1.0f}, {0.85f, 0.45f, 0.12f, 1.0f}},
        {"first button", 0.25f, 0.5f + 420.0f / 1920.0f, {0.15f, 0.70f, 0.35f, 1.0f}, {0.55f, 0.20f, 0.60f, 1.0f}},
    };
    for (const Probe& p : probes) {
        const int x = static_cast<int>(p.x * static_cast<float>(w));
        const int y = static_cast<int>(p.y * static_cast<float>(h));
        ExpectNear(before->GetPixel(x, y), p.menu, std::string(p.what) + " before the click");
        ExpectNear(after->GetPixel(x, y), p.settings, std::string(p.what) + " after the click");
    }
    fs::remove_all(dir);
}

// Without the script, a screenshot is of the main menu once it has opened, and the demo then quits
// instead of waiting for the window to close; one it cannot write fails the run.
TEST(UiDemo, InAWindowWithoutTheScriptTheScreenshotIsOfTheOpenedMenu) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("zc_ui_opening_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string prefix = (dir / "menu").string();

    Result r = RunInWindow({"--screenshot", prefix});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Journal(r.out), (std::vector<std::string>{"MainMenu opened", "active screens: MainMenu"})) << r.out;
    EXPECT_EQ(Count(r.out, "Screenshot written to " + prefix + "-1.png\n"), 1) << r.out;
    engine::Debug::SetStderrEnabled(false);
    auto menu = engine::Texture::Load(prefix + "-1.png");
    engine::Debug::SetStderrEnabled(true);
    ASSERT_TRUE(menu);
    ExpectNear(menu->GetPixel(menu->width() / 25, menu->height() / 25), {0.12f, 0.30f, 0.70f, 1.0f}, "background");

    r = RunInWindow({"--screenshot", (dir / "absent" / "menu").string()});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("demo ui: the screenshot " + (dir / "absent" / "menu-1.png").string() + " was not written"),
              std::string::npos)
        << r.out;
    fs::remove_all(dir);
}

}  // namespace
