/*
 * Shared building blocks for the demo commands: scene objects, the window size option, the choice
 * between window and headless run, and the lines on stderr. A demo reads the size text into window
 * settings first and hands both to the window opener, which needs the text only for its message. A
 * screenshot path is cleared before the picture is requested and checked after the frame that
 * should have written it. The helpers that return false on failure print their own message, apart
 * from the plain size parser, so callers need only turn false into an exit code.
 */
#include "app/zephyrcraft/demo_support.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <system_error>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform_sdl/window.hpp"

namespace zephyrcraft_app {

engine::MeshRenderer& AddShape(engine::World& world, const char* name, engine::MeshShape shape, engine::Vector3 position,
                               engine::Vector3 scale, engine::Color color) {
    engine::GameObject& object = world.CreateGameObject(name);
    object.transform().position(position);
    object.transform().localScale(scale);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.shape(shape);
    renderer.material().color(color);
    return renderer;
}

bool ParseWindowSize(const std::string& text, engine::Window::Settings& settings) {
    int width = 0, height = 0;
    char x = 0;
    std::istringstream in(text);
    // The end-of-stream test refuses anything after the height: "540x960" ends right at the last
    // digit, while "540x960px" leaves text behind. A number too large for int fails the
    // extraction. The settings stay untouched on every refusal.
    if (!(in >> width >> x >> height) || (x != 'x' && x != 'X') || width <= 0 || height <= 0 || !in.eof()) return false;
    settings.width = width;
    settings.height = height;
    return true;
}

void AddSizeOption(CLI::App& demo, std::string& size) {
    demo.add_option("--size", size, "The window's size in pixels, WIDTHxHEIGHT (540x960 unless given)");
}

bool ReadSizeOption(std::string_view demo, const std::string& size, engine::Window::Settings& settings) {
    if (size.empty() || ParseWindowSize(size, settings)) return true;
    std::cerr << "demo " << demo << ": --size wants WIDTHxHEIGHT in pixels, such as 540x960, not '" << size << "'\n";
    return false;
}

engine::Camera& AddMainCamera(engine::World& world, engine::Color background) {
    engine::GameObject& object = world.CreateGameObject("Main Camera");
    object.tag("MainCamera");
    auto& camera = object.AddComponent<engine::Camera>();
    camera.backgroundColor(background);
    camera.fieldOfView(60.0f);
    return camera;
}

engine::Light& AddSun(engine::World& world) {
    engine::GameObject& object = world.CreateGameObject("Sun");
    object.transform().eulerAngles({50.0f, -30.0f, 0.0f});
    auto& light = object.AddComponent<engine::Light>();
    light.color({1.0f, 0.96f, 0.9f, 1.0f});
    light.ambient({0.38f, 0.40f, 0.48f, 1.0f});
    return light;
}

bool ShouldOpenWindow(bool headless) {
    // An empty variable names no display, as for the display libraries.
    auto named = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return !headless && (named("DISPLAY") || named("WAYLAND_DISPLAY"));
}

std::unique_ptr<engine::Clock> DemoClock(bool fixedStep) {
    if (!fixedStep) return nullptr;
    // A frame count then fixes a time whatever the machine's speed: 180 steps are 3 seconds.
    return std::make_unique<engine::ManualClock>(1.0 / 60.0);
}

bool OpenDemoWindow(engine::World& world, std::string_view demo) {
    if (world.Extension<engine::Window>().Open()) return true;
    std::cerr << "demo " << demo << ": no OpenGL 3.3 window opens on the display (--headless runs without one)\n";
    return false;
}

bool OpenDemoWindow(engine::World& world, std::string_view demo, const std::string& size,
                    const engine::Window::Settings& sized) {
    if (world.Extension<engine::Window>().Open(sized)) return true;
    std::cerr << "demo " << demo << ": no OpenGL 3.3 window " << (size.empty() ? "" : "of " + size + " ")
              << "opens on the display (--headless runs without one)\n";
    return false;
}

void ClearScreenshot(const std::filesystem::path& path) {
    std::error_code ignored;
    // The error_code overload does not throw, and a path with no file there is no error.
    std::filesystem::remove(path, ignored);
}

bool ReportScreenshot(std::string_view demo, const std::filesystem::path& path, bool requested) {
    std::error_code error;
    // Without a request the disk is not even looked at, so a file already there cannot count as
    // success.
    if (requested && std::filesystem::is_regular_file(path, error)) return true;
    std::cerr << "demo " << demo << ": the screenshot " << path.string() << " was not written\n" << std::flush;
    return false;
}

std::string FormatDuration(double seconds) {
    // Rounding comes before the split, so 59.6 becomes 60 and prints "1m0s" rather than "60s".
    // Negative times print "0s".
    const long s = std::lround(std::max(0.0, seconds));
    std::ostringstream text;
    if (s >= 3600) text << s / 3600 << "h";
    if (s >= 60) text << (s % 3600) / 60 << "m";
    text << s % 60 << "s";
    return text.str();
}

void ShowProgress(std::size_t done, std::size_t total, std::string_view unit, double elapsedSeconds) {
    constexpr std::size_t kWidth = 30;
    // Multiplying before dividing keeps the fraction: 5 of 20 fills 150 / 20 = 7 cells. The cap at
    // total keeps the unsigned kWidth - filled from wrapping, and a total of zero shows a full
    // bar.
    const std::size_t filled = total > 0 ? std::min(done, total) * kWidth / total : kWidth;
    std::cerr << "\r\033[K[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done << "/"
              << total << " " << unit;
    // The time left is the average per finished unit times the units remaining: 10 s for 5 of 20
    // gives 2 s each and an ETA of 30 s. With nothing done there is no average to use.
    if (elapsedSeconds >= 0.0 && done > 0 && done < total)
        std::cerr << ", ETA "
                  << FormatDuration(elapsedSeconds / static_cast<double>(done) * static_cast<double>(total - done));
    else if (elapsedSeconds >= 0.0 && done == total)
        std::cerr << " in " << FormatDuration(elapsedSeconds);
    std::cerr << std::flush;
}

bool ReportNoDisplay(std::string_view demo) {
    std::cerr << "demo " << demo << ": no display, no screenshot written\n" << std::flush;
    return false;
}

}  // namespace zephyrcraft_app
