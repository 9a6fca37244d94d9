#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world_extension.hpp"

namespace engine {

class World;

// Collects how the frames went, for a report at exit: each frame's CPU time (from the frame's
// start to the end of its drawing, before the buffer swap and the pacing sleep), its draw calls,
// and the frame rate actually reached. A frame that draws nothing counts up to the next frame's
// start. Made by whoever wants the report; the renderer tells it about each frame it draws.
class FrameStats : public WorldExtension {
public:
    struct Summary {
        std::int64_t frames = 0;
        std::int64_t drawn = 0;
        double medianMilliseconds = 0.0;
        double p99Milliseconds = 0.0;
        double drawCallsPerFrame = 0.0;
        // Frames per second between the first frame's start and the last frame's.
        double framesPerSecond = 0.0;
    };

    explicit FrameStats(World& world);
    ~FrameStats() override;
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // For the renderer: the frame under way was drawn with that many draw calls.
    void FrameDrawn(int drawCalls);

    // The pieces of the report, for runs timed by other means (tests, tools).
    void FrameStarted(double seconds);
    void FrameEnded(double seconds, bool drawn, int drawCalls);

    Summary Summarise() const;
    // One line: "<who> stats: N frames drawn (of M), CPU frame time median X ms, 99th percentile
    // Y ms, Z draw calls a frame, F frames a second".
    std::string Report(std::string_view who) const;

    // The value below which that fraction (0..1) of the values lie, by nearest rank; 0 for none.
    static double Percentile(std::vector<double> values, double fraction);

private:
    double Now() const;

    World& world_;
    std::uint64_t systemId_ = 0;
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
    bool inFrame_ = false;
    double frameStart_ = 0.0;
    double firstStart_ = -1.0;
    double lastStart_ = 0.0;
    std::vector<double> cpuSeconds_;
    std::int64_t drawn_ = 0;
    std::int64_t drawCalls_ = 0;
};

}  // namespace engine
