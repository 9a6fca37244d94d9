// `zephyrcraft play` in a real window on a virtual display: its frames take real time, and its
// screenshot is the picture it drew: the splash, then the game's menu over the world.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

using testsupport::ProcessRunner;

TEST(Play, InAWindowFramesTakeRealTimeAndTheScreenshotShowsTheMenuOverTheWorld) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    testsupport::TempDir dir("zc_play");
    const fs::path shot = dir / "play.png";
    // The GL driver under Xvfb leaks at exit and that is not ours to fix: the windowed child skips
    // the leak check, which the headless play test keeps.
    auto play = [&](int frames, std::vector<std::string> extra) {
        std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", ZC_APP_BINARY, "play",
                                         "--frames", std::to_string(frames), "--save", (dir / "save.db").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return ProcessRunner::Run(args, {"ASAN_OPTIONS=detect_leaks=0"});
    };
    // Thirty frames paced at 60 a second take half a second at the least, in the window that opens
    // whenever there is a display; still the splash.
    ProcessRunner::Result r = play(30, {});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(r.out, match, std::regex("30 frames, ([0-9.e+-]+) s of game time in a 540 x 960 window, scene \"Splash\"")))
        << r.out;
    EXPECT_GE(std::stod(match[1]), 0.45) << r.out;

    // Past the splash's second: the game scene with its menu (and, on this fresh save, the
    // consent popup a second after the menu).
    r = play(100, {"--screenshot", shot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("scene \"Gameplay\""), std::string::npos) << r.out;
    engine::Debug::SetStderrEnabled(false);
    auto picture = engine::Texture::Load(shot);
    engine::Debug::SetStderrEnabled(true);
    ASSERT_TRUE(picture) << r.out;
    ASSERT_EQ(picture->width(), 540);
    ASSERT_EQ(picture->height(), 960);
    // The world behind the menu: grass either side, the orange ramp and start button.
    int orange = 0, green = 0;
    for (int y = 0; y < 960; y += 4) {
        for (int x = 0; x < 540; x += 4) {
            engine::Color c = picture->GetPixel(x, y);
            orange += c.r > c.g + 0.15f && c.r > c.b + 0.3f;
            green += c.g > c.r + 0.15f && c.g > c.b + 0.15f;
        }
    }
    EXPECT_GT(orange, 400) << "ramp and start button";
    EXPECT_GT(green, 400) << "grass";
}

}  // namespace

namespace {

// The window opens at --size, portrait or landscape, and the next session beside the same save
// opens it as the last one left it; a damaged record of it is ignored, a size out of range refused.
TEST(Play, TheWindowOpensAtItsSizeAndTheNextSessionRemembersIt) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    testsupport::TempDir dir("zc_play_window");
    const fs::path state = dir / "save.window.json";
    auto play = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"xvfb-run", "-a",     "-s",          "-screen 0 1920x1200x24", ZC_APP_BINARY,
                                         "play",     "--frames", "5", "--save", (dir / "save.db").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return ProcessRunner::Run(args, {"ASAN_OPTIONS=detect_leaks=0"});
    };
    ProcessRunner::Result r = play({"--size", "1600x900"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("in a 1600 x 900 window"), std::string::npos) << r.out;
    ASSERT_TRUE(fs::exists(state));

    r = play({});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("in a 1600 x 900 window"), std::string::npos) << "remembered: " << r.out;

    std::ofstream(state, std::ios::trunc) << "{\"width\": 1600, \"hei";
    r = play({});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("in a 540 x 960 window"), std::string::npos) << "the default size: " << r.out;
    EXPECT_NE(r.out.find("Window state ignored"), std::string::npos) << r.out;

    // Fullscreen fills the display, and is remembered with the size the window had.
    r = play({"--fullscreen"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("in a 1920 x 1200 window"), std::string::npos) << r.out;
    r = play({});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("in a 1920 x 1200 window"), std::string::npos) << "fullscreen again: " << r.out;
    // A size given opens a window of it.
    r = play({"--size", "720x1600"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("in a 720 x 1600 window"), std::string::npos) << r.out;

    r = play({"--size", "100x100"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("outside 320 to 16384"), std::string::npos) << r.out;
    r = play({"--size", "wide"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("--size wants WIDTHxHEIGHT"), std::string::npos) << r.out;
}

}  // namespace
