#include "engine/platform_sdl/frame_pacer.hpp"

namespace engine {

double FramePacer::FramePresented(double now) {
    double period = vsync_ ? kRunawaySeconds : target_;
    if (!started_) {
        started_ = true;
        deadline_ = now;
        return 0.0;
    }
    deadline_ += period;
    // Behind schedule: start the next frame now rather than rushing several to catch up.
    if (deadline_ < now) deadline_ = now;
    return deadline_ - now;
}

}  // namespace engine
