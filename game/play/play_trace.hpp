#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/world.hpp"

namespace Zephyrcraft {

// One frame of a run as the player sees it.
struct TraceFrame {
    float t = 0.0f;
    std::string phase;  // the player state's name
    engine::Vector3 camera{0.0f};
    engine::Vector3 character{0.0f};
    // The character's box in window pixels from the top-left corner: x0, y0, x1, y1 (all zero when
    // the character is wholly behind the camera).
    std::array<float, 4> screenBox{};
    bool cameraInside = false;  // the drawing camera stands inside a solid collider
    bool occluded = false;      // a solid other than the character's own lies between it and the camera
};

// The trace of play: from each run's start button to its game over screen (the reset), one JSON
// object a line, every frame, once the frame's cameras have moved and before it is drawn:
// {"t", "phase", "camera": [x, y, z], "character": [x, y, z], "screen_box": [x0, y0, x1, y1],
// "camera_inside", "occluded"}. The frames are kept too, for tests. A frame is taken in
// FramePhase::Effects, after the cameras' last move: the camera is the drawing one
// (Camera::main()), camera_inside asks Physics::OverlapPoint, and occluded means that a solid
// other than the character's own is the first on the ray from the camera to the character's
// centre.
class PlayTrace {
public:
    // out may be null: the frames are kept but not written.
    PlayTrace(engine::World& world, std::ostream* out);
    ~PlayTrace();
    PlayTrace(const PlayTrace&) = delete;
    PlayTrace& operator=(const PlayTrace&) = delete;

    const std::vector<TraceFrame>& frames() const { return frames_; }
    // The line written for a frame.
    static std::string Line(const TraceFrame& frame);

private:
    void Record();

    engine::World& world_;
    std::ostream* out_;
    engine::World::SystemId system_ = 0;
    bool recording_ = false;
    std::vector<TraceFrame> frames_;
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace Zephyrcraft
