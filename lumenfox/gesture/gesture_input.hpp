#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/input.hpp"
#include "engine/core/math.hpp"

namespace engine {
class World;
}

namespace Lumenfox::Gesture {

// What the recognisers read of a world: its pointer and touches, the interface under a point, the
// time and the screen's density. On a desktop without a touch screen, holding the right mouse
// button stands in for two fingers: one pinned at the screen's centre and one under the pointer,
// so that pinch and rotate can be made by dragging around the centre. Real touches always win.
class GestureInput {
public:
    // Reads the given world, which must outlive this view.
    explicit GestureInput(engine::World& world);

    // The primary pointer (left button or first touch): pressed, released, held this frame.
    bool PointerDown() const;
    bool PointerUp() const;
    bool PointerHeld() const;
    // The primary pointer's position in screen pixels from the bottom-left corner.
    engine::Vector2 PointerPosition() const;

    // The left mouse button alone, as the swipe's pointer path reads it.
    bool MouseDown() const;
    bool MouseUp() const;
    engine::Vector2 MousePosition() const;

    // The fingers on the screen this frame: the real ones, or the right-button stand-in.
    int touchCount() const;
    // The touch at index, or a default touch when index is out of range.
    engine::Touch GetTouch(int index) const;

    // Whether an interface element that catches the pointer lies under the screen point.
    bool IsOverInterface(engine::Vector2 screenPoint) const;

    // Scaled engine time in seconds.
    double Now() const;
    // The screen's dots per inch, from the display when the view is made (0 reads as the fallback).
    float Dpi() const { return dpi_; }
    void Dpi(float value) { dpi_ = value; }
    // Whether the device is handheld (a phone or tablet); a desktop is not. From the platform when
    // the view is made.
    bool IsHandheld() const { return handheld_; }
    void IsHandheld(bool value) { handheld_ = value; }

    // Whether the right button stands in for two fingers (on by default).
    bool EmulateTouchWithMouse() const { return emulate_; }
    void EmulateTouchWithMouse(bool value) { emulate_ = value; }
    // Where the pinned stand-in finger sits: the screen's centre.
    static engine::Vector2 EmulatedPivot();

private:
    // Builds the stand-in fingers once per frame, whoever asks first.
    void Refresh() const;

    engine::World& world_;
    float dpi_ = 0.0f;
    bool handheld_ = false;
    bool emulate_ = true;
    mutable std::int64_t refreshedFrame_ = -1;
    mutable std::vector<engine::Touch> emulated_;
    mutable engine::Vector2 lastEmulatedPointer_{0.0f};
};

}  // namespace Lumenfox::Gesture
