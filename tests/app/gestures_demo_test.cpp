// The gestures demo run as a user runs it: headless with its injected gestures, and in a window on
// a virtual display, whose screenshots are read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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

std::vector<std::string> Journal(const std::string& out) { return ProcessRunner::LinesAfter(out, "demo gestures: "); }

// On a 540 x 960 screen. A swipe is a drag as well, and the pinch's lifting fingers end in a swipe of
// the first finger; the tap on the interface bar is in the script but recognised as nothing.
const std::vector<std::string> kGestures{
    "Tap at (270, 432)",
    "TapAndHold at (162, 384)",
    "Swipe Up",
    "Drag by (0, 235)",
    "Swipe Right",
    "Drag by (324, 0)",
    "Swipe Left",
    "Pinch ended at x2.80",
    "Rotate ended at +90 degrees",
};

TEST(GesturesDemo, HeadlessPrintsTheGesturesItRecognises) {
    Result r = ProcessRunner::Run({ZC_APP_BINARY, "demo", "gestures", "--headless"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Journal(r.out), kGestures) << r.out;
}

TEST(GesturesDemo, InAWindowItWritesAScreenshotPerGesture) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path dir = fs::temp_directory_path() / ("zc_gestures_demo_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string prefix = (dir / "shot").string();
    Result r = ProcessRunner::Run({"xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", ZC_APP_BINARY, "demo", "gestures",
                                   "--script", "--screenshot", prefix},
                                  {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Journal(r.out), kGestures) << r.out;
    // Each picture is written, and said so once.
    for (const char* gesture : {"tap", "hold", "swipe", "drag", "pinch", "rotate"}) {
        const std::string path = prefix + "-" + gesture + ".png";
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        const std::string line = "Screenshot written to " + path + "\n";
        std::size_t count = 0;
        for (std::size_t at = r.out.find(line); at != std::string::npos; at = r.out.find(line, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << path << "\n" << r.out;
    }

    engine::Debug::SetStderrEnabled(false);
    auto pinch = engine::Texture::Load(prefix + "-pinch.png");
    auto rotate = engine::Texture::Load(prefix + "-rotate.png");
    engine::Debug::SetStderrEnabled(true);
    ASSERT_TRUE(pinch && rotate);
    const int w = pinch->width(), h = pinch->height();
    auto at = [&](const engine::Texture& shot, float x, float y) {
        return shot.GetPixel(static_cast<int>(x * static_cast<float>(w)), static_cast<int>(y * static_cast<float>(h)));
    };
    const engine::Color background{0.10f, 0.13f, 0.24f, 1.0f};
    const engine::Color finger = engine::Color::White();
    auto expectNear = [](const engine::Color& a, const engine::Color& b, const char* where) {
        EXPECT_NEAR(a.r, b.r, 0.02f) << where;
        EXPECT_NEAR(a.g, b.g, 0.02f) << where;
        EXPECT_NEAR(a.b, b.b, 0.02f) << where;
    };
    expectNear(at(*pinch, 0.03f, 0.3f), background, "background");
    // The two fingers, 0.28 of the width either side of the centre, and the right button's pinned
    // stand-in finger at the centre.
    expectNear(at(*pinch, 0.22f, 0.5f), finger, "left pinch finger");
    expectNear(at(*pinch, 0.78f, 0.5f), finger, "right pinch finger");
    expectNear(at(*rotate, 0.5f, 0.5f), finger, "pinned finger");
    expectNear(at(*rotate, 0.5f, 0.5f + 0.24f * 540.0f / 960.0f), finger, "turned finger");
    fs::remove_all(dir);
}

}  // namespace
