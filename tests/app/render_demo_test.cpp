// `zephyrcraft demo render` draws in a real window (under a virtual X server when there is no
// display) and its screenshot shows what the scene puts where.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/process_runner.hpp"

namespace {

namespace fs = std::filesystem;

using testsupport::ProcessRunner;

// The colour at a pixel (from the bottom-left), as 0..255 channels.
struct Rgb {
    int r, g, b;
};
Rgb At(const engine::Texture& picture, int x, int y) {
    engine::Color c = picture.GetPixel(x, y);
    return {static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f), static_cast<int>(c.b * 255.0f + 0.5f)};
}

class RenderDemo : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("zc_render_demo_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The command line that draws: under xvfb-run when it is installed, else on the display.
    std::vector<std::string> Launcher() {
        std::string xvfb = ProcessRunner::FindOnPath("xvfb-run");
        if (!xvfb.empty()) return {xvfb, "-a", "-s", "-screen 0 1080x1920x24"};
        if (std::getenv("DISPLAY")) return {};
        return {"none"};
    }
};

TEST_F(RenderDemo, ScreenshotShowsTheSkyTheShapesAndTheInterface) {
    std::vector<std::string> args = Launcher();
    if (args.size() == 1) GTEST_SKIP() << "xvfb-run is not installed and there is no display";
    const fs::path shot = dir / "demo.png";
    for (std::string a : {ZC_APP_BINARY, "demo", "render", "--frames", "20", "--screenshot"}) args.push_back(a);
    args.push_back(shot.string());
    // Mesa's simple software rasteriser starts fastest; the full unwinder lets the leak check name
    // the driver's own allocations (see tests/lsan.supp).
    const char* asan = std::getenv("ASAN_OPTIONS");
    ProcessRunner::Result run = ProcessRunner::Run(
        args, {"GALLIUM_DRIVER=softpipe", "LSAN_OPTIONS=suppressions=" ZC_SOURCE_DIR "/tests/lsan.supp",
               std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "fast_unwind_on_malloc=0"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // Said once, by the renderer that wrote it.
    const std::string said = "Screenshot written to " + shot.string() + "\n";
    EXPECT_NE(run.out.find(said), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("creenshot written"), run.out.rfind("creenshot written")) << run.out;

    auto picture = engine::Texture::Load(shot);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 540);
    ASSERT_EQ(picture->height(), 960);

    // The sky (the camera's background) at the top centre, below the 70-pixel bar.
    Rgb sky = At(*picture, 270, 960 - 100);
    EXPECT_NEAR(sky.r, 140, 2);
    EXPECT_NEAR(sky.g, 191, 2);
    EXPECT_NEAR(sky.b, 242, 2);
    // The badge on the bar: an opaque interface quad of (1, 0.8, 0.15).
    Rgb badge = At(*picture, 96, 960 - 35);
    EXPECT_NEAR(badge.r, 255, 2);
    EXPECT_NEAR(badge.g, 204, 2);
    EXPECT_NEAR(badge.b, 38, 2);

    // The boxes where the same camera maths puts them: the camera of the demo scene, the centre
    // of the red box's front face and of the blue box.
    engine::Screen::SetSize(540, 960);
    engine::World world;
    auto& cameraObject = world.CreateGameObject("camera");
    cameraObject.transform().position({0.0f, 7.0f, -13.0f});
    cameraObject.transform().eulerAngles({22.0f, 0.0f, 0.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    engine::Vector3 red = camera.WorldToScreenPoint({-3.8f, 0.5f, -1.5f});
    engine::Vector3 blue = camera.WorldToScreenPoint({4.5f, 0.75f, 3.0f});
    Rgb redPixel = At(*picture, static_cast<int>(red.x), static_cast<int>(red.y));
    EXPECT_GT(redPixel.r, 2 * redPixel.g) << "at " << red.x << ", " << red.y;
    EXPECT_GT(redPixel.r, 2 * redPixel.b);
    Rgb bluePixel = At(*picture, static_cast<int>(blue.x), static_cast<int>(blue.y));
    EXPECT_GT(bluePixel.b, bluePixel.r + 60) << "at " << blue.x << ", " << blue.y;
    EXPECT_GT(bluePixel.b, bluePixel.g + 30);
}

}  // namespace
