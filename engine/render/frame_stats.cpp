/*
 * Times frames against a steady clock and reduces the times to a summary on request. A system in
 * the input phase opens each frame and FrameDrawn closes it as drawn; a frame still open at the
 * next start is closed there as undrawn. One duration is stored per ended frame, so memory grows
 * with the length of the run, and sorting happens only in Summarise.
 */
#include "engine/render/frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/world.hpp"

namespace engine {

FrameStats::FrameStats(World& world) : world_(world) {
    // The callback holds this object's address, so the destructor has to remove the system by the
    // id kept here.
    systemId_ = world.AddSystem(FramePhase::InputPoll, "frame stats", [this] { FrameStarted(Now()); });
}

FrameStats::~FrameStats() { world_.RemoveSystem(systemId_); }

double FrameStats::Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count(); }

void FrameStats::FrameStarted(double seconds) {
    if (inFrame_) FrameEnded(seconds, false, 0);
    inFrame_ = true;
    frameStart_ = seconds;
    // A negative firstStart_ means no frame has started yet, so callers that supply their own
    // times need to pass values of zero or more.
    if (firstStart_ < 0.0) firstStart_ = seconds;
    lastStart_ = seconds;
}

void FrameStats::FrameEnded(double seconds, bool drawn, int drawCalls) {
    // Ending a frame twice has no effect: a second FrameDrawn in the same frame adds neither a
    // duration nor its draw calls.
    if (!inFrame_) return;
    inFrame_ = false;
    cpuSeconds_.push_back(std::max(0.0, seconds - frameStart_));
    if (drawn) {
        ++drawn_;
        drawCalls_ += drawCalls;
    }
}

void FrameStats::FrameDrawn(int drawCalls) { FrameEnded(Now(), true, drawCalls); }

// Takes its own copy of the values because it sorts them; cpuSeconds_ stays in frame order.
double FrameStats::Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // For 4 values and a fraction of 0.5 the rank is 2, the second smallest. A fraction of 0 gives
    // rank 0, which is raised to 1 below.
    const auto rank = static_cast<std::size_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

FrameStats::Summary FrameStats::Summarise() const {
    Summary s;
    s.frames = static_cast<std::int64_t>(cpuSeconds_.size());
    s.drawn = drawn_;
    s.medianMilliseconds = Percentile(cpuSeconds_, 0.5) * 1000.0;
    s.p99Milliseconds = Percentile(cpuSeconds_, 0.99) * 1000.0;
    s.drawCallsPerFrame = drawn_ > 0 ? static_cast<double>(drawCalls_) / static_cast<double>(drawn_) : 0.0;
    // Starts counted so far: the frames ended plus one still under way.
    const double starts = static_cast<double>(s.frames) + (inFrame_ ? 1.0 : 0.0);
    // Starts enclose one interval fewer than their number: 61 starts spread over 1 second make 60
    // frames a second. With a single start the rate stays 0.
    if (starts > 1.0 && lastStart_ > firstStart_) s.framesPerSecond = (starts - 1.0) / (lastStart_ - firstStart_);
    return s;
}

std::string FrameStats::Report(std::string_view who) const {
    const Summary s = Summarise();
    char line[256];
    // The name is joined on afterwards, so its length cannot cause the fixed buffer to cut the
    // line short.
    std::snprintf(line, sizeof line,
                  " stats: %lld frames drawn (of %lld), CPU frame time median %.2f ms, 99th percentile %.2f ms, "
                  "%.1f draw calls a frame, %.1f frames a second",
                  static_cast<long long>(s.drawn), static_cast<long long>(s.frames), s.medianMilliseconds, s.p99Milliseconds,
                  s.drawCallsPerFrame, s.framesPerSecond);
    return std::string(who) + line;
}

}  // namespace engine
