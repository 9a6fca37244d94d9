#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/clock.hpp"
#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/core/world.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/renderer.hpp"

// What the demo commands build and report alike: their plain shapes, camera and sun, the choice
// between a window and a headless run, and the lines that say when a screenshot was not written.
namespace zephyrcraft_app {

// An object of that name at position and scale, drawn as shape in one colour.
engine::MeshRenderer& AddShape(engine::World& world, const char* name, engine::MeshShape shape, engine::Vector3 position,
                               engine::Vector3 scale, engine::Color color);

// The "Main Camera", tagged so: a 60-degree view over the background colour.
engine::Camera& AddMainCamera(engine::World& world, engine::Color background);

// The "Sun": a warm light from above and to the side, with a cool ambient.
engine::Light& AddSun(engine::World& world);

// Whether the demo draws: a display is set and the run was not asked to be headless.
bool ShouldOpenWindow(bool headless);

// A clock of fixed 60 frames a second when fixedStep (a headless or scripted run counts frames),
// else none, which leaves the world on real time.
std::unique_ptr<engine::Clock> DemoClock(bool fixedStep);

// Opens the world's window; when none opens, says so on stderr as "demo <demo>: ...".
bool OpenDemoWindow(engine::World& world, std::string_view demo);
// The same with the settings a --size option was read into (its text, empty for the default size).
bool OpenDemoWindow(engine::World& world, std::string_view demo, const std::string& size,
                    const engine::Window::Settings& sized);

// Reads "WIDTHxHEIGHT" into the window settings; false when it is not two positive numbers.
bool ParseWindowSize(const std::string& text, engine::Window::Settings& settings);
// The --size option of every demo, into size.
void AddSizeOption(CLI::App& demo, std::string& size);
// Reads a --size option's text (the default size when empty) into the window settings; false
// after saying on stderr as "demo <demo>: --size wants ..." that it is not WIDTHxHEIGHT.
bool ReadSizeOption(std::string_view demo, const std::string& size, engine::Window::Settings& settings);
// Removes a file left at a screenshot's path by an earlier run, so that it cannot pass for this
// run's picture.
void ClearScreenshot(const std::filesystem::path& path);

// Whether the screenshot was written; when it was not (also when it was never requested), says so
// on stderr as "demo <demo>: ...". The renderer itself prints "Screenshot written to <path>" once
// for each file it writes.
bool ReportScreenshot(std::string_view demo, const std::filesystem::path& path, bool requested = true);

// A length of time as a person reads it: "42s", "3m05s" is "3m5s", "1h2m3s".
std::string FormatDuration(double seconds);

// The progress of a long command on a terminal's stderr: a bar that rewrites itself, "done/total
// UNIT", and, given the seconds so far, the time left (or, at the end, the time it took).
void ShowProgress(std::size_t done, std::size_t total, std::string_view unit, double elapsedSeconds = -1.0);

// Says on stderr that a headless run writes no screenshot; false, for the demo's exit code of 1.
bool ReportNoDisplay(std::string_view demo);

}  // namespace zephyrcraft_app
