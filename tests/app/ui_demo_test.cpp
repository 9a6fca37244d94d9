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
    Result r = ProcessRunner::Run({ZC_APP_BINARY, "demo", "ui", "--headless", "--screenshot", "/nonexistent/x"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> expected = kSequence;
    expected.push_back("no display, no screenshots written");
    expected.push_back("active screens: MainMenu");
    EXPECT_EQ(Journal(r.out), expected) << r.out;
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

    // The GL driver under Xvfb leaks at exit and that is not ours to fix: the windowed child skips
    // the leak check, which the headless run of the same scene above keeps.
    Result r = ProcessRunner::Run({"xvfb-run", "-a", "-s", "-screen 0 1080x1920x24", ZC_APP_BINARY, "demo", "ui",
                                   "--script", "--screenshot", prefix},
                                  {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> expected = kSequence;
    expected.push_back("screenshot written to " + prefix + "-1.png");
    expected.push_back("screenshot written to " + prefix + "-2.png");
    expected.push_back("active screens: MainMenu");
    EXPECT_EQ(Journal(r.out), expected) << r.out;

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

}  // namespace
