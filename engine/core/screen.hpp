#pragma once

namespace engine {

// One world's drawing surface: its size in pixels, its density and whether the device is held in
// the hand. Portrait 540 x 960 at 96 dots per inch, a desktop, until the window backend says.
struct ScreenState {
    static constexpr float kFallbackDpi = 96.0f;
    float dpi = kFallbackDpi;
    bool handheld = false;
    int width = 540;
    int height = 960;

    void SetSize(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
    void SetDpi(float d) { dpi = d > 0.0f ? d : kFallbackDpi; }
};

// The screen of the current world's context (WorldContext::Current()).
ScreenState& CurrentScreen();

// The size of the drawing surface in pixels, its density and whether the device is held in the
// hand, of the world whose frame is running: set by that world's window backend (or a test, or a
// headless session); the process default's when no world is current.
class Screen {
public:
    static int width() { return CurrentScreen().width; }
    static int height() { return CurrentScreen().height; }
    static void SetSize(int width, int height) { CurrentScreen().SetSize(width, height); }

    // Dots per inch; what a desktop display is taken to have when the system does not say.
    static constexpr float kFallbackDpi = ScreenState::kFallbackDpi;
    static float dpi() { return CurrentScreen().dpi; }
    static void SetDpi(float dpi) { CurrentScreen().SetDpi(dpi); }
    // Whether the device is a phone or tablet (its touch screen is the pointer), not a desktop.
    static bool handheld() { return CurrentScreen().handheld; }
    static void SetHandheld(bool handheld) { CurrentScreen().handheld = handheld; }
};

}  // namespace engine
