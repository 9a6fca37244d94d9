#pragma once

namespace engine {

// The size of the drawing surface in pixels, its density and whether the device is held in the
// hand: set by the window backend; portrait 540 x 960 at 96 dots per inch, a desktop, when there is
// no window.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

    // Dots per inch; what a desktop display is taken to have when the system does not say.
    static constexpr float kFallbackDpi = 96.0f;
    static float dpi() { return dpi_; }
    static void SetDpi(float dpi) { dpi_ = dpi > 0.0f ? dpi : kFallbackDpi; }
    // Whether the device is a phone or tablet (its touch screen is the pointer), not a desktop.
    static bool handheld() { return handheld_; }
    static void SetHandheld(bool handheld) { handheld_ = handheld; }

private:
    static inline float dpi_ = kFallbackDpi;
    static inline bool handheld_ = false;
    static inline int width_ = 540;
    static inline int height_ = 960;
};

}  // namespace engine
