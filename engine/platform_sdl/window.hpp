#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/core/world_extension.hpp"
#include "engine/platform_sdl/controller_input.hpp"
#include "engine/platform_sdl/frame_pacer.hpp"
#include "engine/platform_sdl/window_event.hpp"

namespace engine {

// The game's window: an SDL window with an OpenGL 3.3 core context, lent to the world's
// Renderer3D. In the input step it turns window events into engine input (mouse with y from the
// bottom, touches in pixels, keys, a game controller's B as the back key Escape), a close into World::Quit, a resize into the Screen size and a
// minimise or a lost focus (and their end) into the application pause; F11 toggles fullscreen. In the render step it
// draws, presents and paces the frame (v-sync, or a FramePacer where presenting does not wait).
// A world without an open window runs the same, undrawn. A display that cannot be reached is no
// window: SDL's fall-back to its off-screen or dummy driver counts as none unless SDL_VIDEODRIVER
// chose that driver. The title and icon are settings ("Zephyrcraft" and icons/jetpack.png by
// default); tests/app/window_icon_test.sh reads both off a virtual display.
class Window : public WorldExtension {
public:
    // How the window opens.
    struct Settings {
        std::string title = "Zephyrcraft";
        // The window's icon: a picture "<icon>.png" in the asset folders' icons/; none when empty
        // or missing.
        std::string icon = "jetpack";
        // Portrait, like the phone the game was made for. With fullscreen, the size the window
        // takes when it leaves fullscreen.
        int width = 540;
        int height = 960;
        bool resizable = true;
        bool fullscreen = false;
        bool vsync = true;
        // SDL_WINDOW_HIDDEN: still draws and takes screenshots, for tools.
        bool hidden = false;
    };

    explicit Window(World& world);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its context and hooks into the frame loop; false (logged) when there is
    // no display or no OpenGL 3.3 core.
    bool Open(const Settings& settings);
    // Opens the window with the default settings.
    bool Open();
    // Closes the window; the world goes on undrawn.
    void Close();
    bool isOpen() const { return native_ != nullptr; }

    bool fullscreen() const { return fullscreen_; }
    void fullscreen(bool value);
    // The window's size out of fullscreen, in window units: its size now, or while fullscreen the
    // size it had (or was opened with) before; {0, 0} when not open.
    struct Size {
        int width = 0;
        int height = 0;
    };
    Size windowedSize() const;
    // The smallest window a player can shrink it to (either shape).
    static constexpr int kMinimumSide = 320;
    // Whether presenting waits for the display's refresh (false under Xvfb: frames are then paced
    // to 60 a second by sleeping).
    bool vsync() const { return pacer_.vsync(); }
    // Whether the application is paused because the window is minimised or has lost the focus.
    bool paused() const { return paused_; }

    // Writes the frame last drawn to a PNG file: the scene drawn again as it stands, into the back
    // buffer and not presented, so that it is the picture of the last frame wherever the loop
    // stopped (its frame count, or a close). False (logged) when the window is not open.
    bool SaveLastFrame(const std::filesystem::path& path);

    // Applies one window event the way the event pump does; tests and tools script the window
    // through it.
    void Dispatch(const WindowEvent& event);
    // Puts a press (down) or release of the left mouse button at (x, y), window units from the
    // top-left, on the windowing system's own event queue, read at the next frame as a player's
    // would be: tests drive the window through it.
    void PushMouseButton(int x, int y, bool down);
    // Hears the events that change the window rather than the input (resized, minimised,
    // restored, focus lost or gained, close asked), as they are applied.
    std::function<void(const WindowEvent&)> onWindowChange;

private:
    struct Native;
    // A dense finger id: which windowing-system finger holds it, and since which frame it is free
    // (not reused within the frame that saw it lift, so the two touches stay apart).
    struct FingerSlot {
        std::int64_t finger = 0;
        bool down = false;
        std::int64_t freedInFrame = -1;
    };

    void PollEvents();
    // Raises the application pause when the window goes to the background, and its end when it comes back.
    void UpdatePause();
    void Present();
    // The dense id of the windowing system's finger, given one if it has none.
    int SlotFor(std::int64_t finger);

    World& world_;
    std::unique_ptr<Native> native_;
    // Opened with the window: controllers then reach only a game that has one.
    std::unique_ptr<ControllerInput> controllers_;
    FramePacer pacer_;
    World::SystemId pollSystem_ = 0;
    World::SystemId renderSystem_ = 0;
    bool fullscreen_ = false;
    Size windowed_;
    bool paused_ = false;
    bool minimized_ = false;
    bool unfocused_ = false;
    std::vector<FingerSlot> fingers_;
};

}  // namespace engine
