#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Zephyrcraft {

// The game window's size and fullscreen state, kept between sessions in a small file beside the
// save (save.db -> save.window.json), never in the save itself: it belongs to this desktop, not to
// the player's progress.
struct WindowState {
    int width = 540;
    int height = 960;
    bool fullscreen = false;

    // The sizes a window may be given or remembered at: anything else is refused.
    static constexpr int kMinimumSide = 320;
    static constexpr int kMaximumSide = 16384;
    static bool ValidSize(int width, int height);
};

// The file beside a save that keeps the window's state; empty for an in-memory save (nothing kept).
std::filesystem::path WindowStatePath(const std::filesystem::path& save);

// The state remembered in the file, or nothing when there is none or it cannot be read as one
// (a damaged file is not an error: the window opens at its default size and the next exit
// rewrites it). A reason for refusing a file that exists goes into why.
std::optional<WindowState> ReadWindowState(const std::filesystem::path& path, std::string* why = nullptr);

// Writes the state, crash-safely (a temporary file beside it, then a rename); false when it cannot.
bool WriteWindowState(const std::filesystem::path& path, const WindowState& state);

}  // namespace Zephyrcraft
