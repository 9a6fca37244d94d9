// The interface demo run as a user runs it: headless with its scripted clicks, and in a real window
// on a virtual display, whose screenshots are read back: the screens' skies, a rounded corner and
// a turned badge.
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
std::vector<std::string> Journal(const std::string& out) { return ProcessRunner::LinesAfter(out, "demo ui: "); }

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

TEST(UiDemo, AWindowSizeThatIsNotWidthByHeightIsRefused) {
    for (const char* size : {"1080", "0x960", "540x", "wide"}) {
        Result r = ProcessRunner::Run({ZC_APP_BINARY, "demo", "ui", "--headless", "--size", size});
        EXPECT_EQ(r.exitCode, 1) << size;
        EXPECT_NE(r.out.find("--size wants WIDTHxHEIGHT"), std::string::npos) << size << ": " << r.out;
    }
}

void ExpectNear(const engine::Color& actual, const engine::Color& expected, const std::string& where) {
    const float tolerance = 6.0f / 255.0f;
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
    const int w = before->width();
    ASSERT_GT(w, 0);

    // Points in reference units (1080 x 1920, from the bottom-left), scaled to the window.
    const float scale = static_cast<float>(w) / 1080.0f;
    auto pixel = [&](const engine::Texture& shot, float x, float y) {
        return shot.GetPixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    auto mix = [](engine::Color a, engine::Color b, float t) {
        return engine::Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
    };

    // The sky at the left edge half way up: a gradient from the bottom to the top of the screen,
    // bright on the menu, dusk behind the settings.
    ExpectNear(pixel(*before, 40, 960), mix({0.78f, 0.93f, 1.0f, 1}, {0.30f, 0.70f, 0.98f, 1}, 0.5f), "menu sky");
    ExpectNear(pixel(*after, 40, 960), mix({0.50f, 0.70f, 0.95f, 1}, {0.20f, 0.38f, 0.78f, 1}, 0.5f), "settings sky");

    // The play button (640 x 190 about (540, 640), corners of radius 57): orange inside, and its
    // bounding box's very corner is cut away, showing what is behind, as just outside it does.
    const engine::Color inside = pixel(*before, 300, 700);
    EXPECT_GT(inside.r, 0.9f);
    EXPECT_GT(inside.g, 0.4f);
    EXPECT_LT(inside.b, 0.3f);
    const engine::Color corner = pixel(*before, 223, 548);
    ExpectNear(corner, pixel(*before, 214, 548), "the play button's cut-away corner");
    EXPECT_LT(corner.r, 0.6f) << "not the button's orange";

    // The pink badge (200 x 84 about (830, 730), turned 15 degrees clockwise): drawn where only the
    // turned badge reaches, and not where only the unturned one would.
    const engine::Color turned = pixel(*before, 899, 679);
    EXPECT_GT(turned.r, 0.7f);
    EXPECT_LT(turned.g, 0.4f);
    EXPECT_GT(turned.b, 0.3f);
    const engine::Color unturned = pixel(*before, 925, 768);
    EXPECT_GT(unturned.b, unturned.r) << "sky where the unturned badge's corner would be";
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
    // The menu's sky at the left edge half way up (a gradient from the bottom to the top).
    ExpectNear(menu->GetPixel(menu->width() * 40 / 1080, menu->height() / 2),
               {(0.78f + 0.30f) / 2, (0.93f + 0.70f) / 2, (1.0f + 0.98f) / 2, 1.0f}, "menu sky");

    r = RunInWindow({"--screenshot", (dir / "absent" / "menu").string()});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("demo ui: the screenshot " + (dir / "absent" / "menu-1.png").string() + " was not written"),
              std::string::npos)
        << r.out;
    fs::remove_all(dir);
}

}  // namespace
