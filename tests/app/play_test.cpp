// `zephyrcraft play` in a real window on a virtual display: its frames take real time, and its
// screenshot is the picture it drew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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

TEST(Play, InAWindowFramesTakeRealTimeAndTheScreenshotIsTheDrawnScene) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    testsupport::TempDir dir("zc_play");
    const fs::path shot = dir / "play.png";
    // The GL driver under Xvfb leaks at exit and that is not ours to fix: the windowed child skips
    // the leak check, which the headless play test keeps.
    auto play = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", ZC_APP_BINARY, "play",
                                         "--frames", "30", "--save", (dir / "save.db").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return ProcessRunner::Run(args, {"ASAN_OPTIONS=detect_leaks=0"});
    };
    ProcessRunner::Result r;
    for (const bool withShot : {false, true}) {
        r = play(withShot ? std::vector<std::string>{"--screenshot", shot.string()} : std::vector<std::string>{});
        ASSERT_EQ(r.exitCode, 0) << r.out;
        // Thirty frames paced at 60 a second take half a second at the least, in the window that
        // opens whenever there is a display, screenshot or not.
        std::smatch match;
        ASSERT_TRUE(std::regex_search(r.out, match, std::regex("30 frames, ([0-9.e+-]+) s of game time in a 540 x 960 window")))
            << r.out;
        EXPECT_GE(std::stod(match[1]), 0.45) << r.out;
    }

    engine::Debug::SetStderrEnabled(false);
    auto picture = engine::Texture::Load(shot);
    engine::Debug::SetStderrEnabled(true);
    ASSERT_TRUE(picture) << r.out;
    ASSERT_EQ(picture->width(), 540);
    ASSERT_EQ(picture->height(), 960);
    // The sky at the top, the track's green at the bottom, and the orange ramp with the character
    // between: the start of a run, not an empty frame.
    auto expectNear = [&](int x, int y, engine::Color expected, const char* what) {
        engine::Color c = picture->GetPixel(x, y);
        EXPECT_NEAR(c.r, expected.r, 0.02f) << what;
        EXPECT_NEAR(c.g, expected.g, 0.02f) << what;
        EXPECT_NEAR(c.b, expected.b, 0.02f) << what;
    };
    expectNear(270, 950, {0.55f, 0.75f, 0.95f, 1.0f}, "sky");
    int orange = 0, green = 0;
    for (int y = 0; y < 960; y += 4) {
        for (int x = 0; x < 540; x += 4) {
            engine::Color c = picture->GetPixel(x, y);
            orange += c.r > c.g + 0.15f && c.r > c.b + 0.3f;
            green += c.g > c.r + 0.15f && c.g > c.b + 0.15f;
        }
    }
    EXPECT_GT(orange, 300) << "ramp";
    EXPECT_GT(green, 10000) << "track";
}

}  // namespace
