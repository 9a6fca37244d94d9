// `zephyrcraft demo render` draws in a real window (under a virtual X server when there is no
// display) and its screenshot shows what the scene puts where.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/texture.hpp"
#include "game/world/props.hpp"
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

TEST_F(RenderDemo, ScreenshotShowsTheHazeAtTheHorizonTheRampAndTheCharacter) {
    std::vector<std::string> args = Launcher();
    if (args.size() == 1) GTEST_SKIP() << "xvfb-run is not installed and there is no display";
    const fs::path shot = dir / "demo.png";
    for (std::string a : {ZC_APP_BINARY, "demo", "render", "--frames", "20", "--stats", "--screenshot"}) args.push_back(a);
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
    EXPECT_NE(run.out.find("demo render stats: 20 frames drawn (of 20), CPU frame time median "), std::string::npos) << run.out;

    auto picture = engine::Texture::Load(shot);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 540);
    ASSERT_EQ(picture->height(), 960);

    // The demo's camera, to find where the scene's pieces land on the screen.
    engine::Screen::SetSize(540, 960);
    engine::World world;
    auto& cameraObject = world.CreateGameObject("camera");
    cameraObject.transform().position({1.6f, 11.5f, -12.5f});
    cameraObject.transform().eulerAngles({15.0f, -3.0f, 0.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView(58.0f);
    auto pixel = [&](engine::Vector3 at) {
        engine::Vector3 p = camera.WorldToScreenPoint(at);
        return At(*picture, static_cast<int>(p.x), static_cast<int>(p.y));
    };

    // Ground far past the fog's end is all haze, the sky's horizon colour.
    const engine::Environment sky = Zephyrcraft::Props::Sky();
    for (engine::Vector3 far : {engine::Vector3(0.0f, 0.0f, 560.0f), engine::Vector3(-60.0f, 0.0f, 520.0f)}) {
        Rgb haze = pixel(far);
        EXPECT_NEAR(haze.r, std::lround(sky.fogColor.r * 255.0f), 3) << far.z;
        EXPECT_NEAR(haze.g, std::lround(sky.fogColor.g * 255.0f), 3);
        EXPECT_NEAR(haze.b, std::lround(sky.fogColor.b * 255.0f), 3);
    }
    // A patch of clear sky above the horizon is the gradient's colour for its view direction.
    {
        const int x = 200, y = 745;
        const float half = std::tan(glm::radians(58.0f) * 0.5f);
        const engine::Vector3 view{(2.0f * (static_cast<float>(x) + 0.5f) / 540.0f - 1.0f) * half * 540.0f / 960.0f,
                                   (2.0f * (static_cast<float>(y) + 0.5f) / 960.0f - 1.0f) * half, 1.0f};
        const engine::Color expected = sky.SkyColor(cameraObject.transform().rotation() * view);
        Rgb blue = At(*picture, x, y);
        EXPECT_NEAR(blue.r, std::lround(expected.r * 255.0f), 4);
        EXPECT_NEAR(blue.g, std::lround(expected.g * 255.0f), 4);
        EXPECT_NEAR(blue.b, std::lround(expected.b * 255.0f), 4);
        EXPECT_LT(blue.r, std::lround(sky.horizon.r * 255.0f) - 10) << "bluer than the haze below it";
    }
    // The ramp's platform is warm orange, the character's suit blue.
    Rgb ramp = pixel({0.6f, 6.0f, -4.0f});
    EXPECT_GT(ramp.r, 200);
    EXPECT_GT(ramp.r, ramp.g + 40);
    EXPECT_GT(ramp.g, ramp.b + 40);
    Rgb suit = pixel({-0.2f, 7.0f, -1.0f});
    EXPECT_GT(suit.b, suit.r + 60) << suit.r << " " << suit.g << " " << suit.b;
}

}  // namespace
