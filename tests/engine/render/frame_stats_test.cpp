/*
 * Checks how frame times are gathered and summed up. A frame opens at FrameStarted and may be
 * closed by FrameEnded; if it is not, the next FrameStarted closes it as undrawn. A frame still
 * open is left out of the summary. Times go in as seconds and come out as milliseconds.
 */
#include "engine/render/frame_stats.hpp"

#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

namespace {

using engine::FrameStats;

TEST(FrameStatsPercentile, NearestRank) {
    EXPECT_DOUBLE_EQ(FrameStats::Percentile({}, 0.5), 0.0);
    // The input need not be sorted. The rank is the fraction times the count, rounded up: 0.5 * 4
    // = 2 picks the second smallest, 2. A fraction of 0 still gives the smallest value, and an
    // empty list gives 0.
    EXPECT_DOUBLE_EQ(FrameStats::Percentile({4, 1, 3, 2}, 0.5), 2.0);
    EXPECT_DOUBLE_EQ(FrameStats::Percentile({5}, 0.99), 5.0);
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i);
    EXPECT_DOUBLE_EQ(FrameStats::Percentile(hundred, 0.99), 99.0);
    EXPECT_DOUBLE_EQ(FrameStats::Percentile(hundred, 1.0), 100.0);
    EXPECT_DOUBLE_EQ(FrameStats::Percentile(hundred, 0.0), 1.0);
}

class FrameStatsRun : public testsupport::WorldFixture {};

TEST_F(FrameStatsRun, SummarisesDrawnAndUndrawnFramesAndTheRateReached) {
    FrameStats& stats = world().Extension<FrameStats>();
    // Frames started every 20 ms: three drawn (2, 4 and 6 ms of work, 10 draw calls each but the
    // last with 16), one undrawn, then a fifth still under way.
    const double starts[] = {0.0, 0.02, 0.04, 0.06, 0.08};
    // The world is not stepped in this test, so the frames fed in by hand are the ones counted.
    stats.FrameStarted(starts[0]);
    stats.FrameEnded(0.002, true, 10);
    stats.FrameStarted(starts[1]);
    stats.FrameEnded(0.024, true, 10);
    stats.FrameStarted(starts[2]);
    stats.FrameEnded(0.046, true, 16);
    stats.FrameStarted(starts[3]);
    stats.FrameStarted(starts[4]);  // the undrawn frame counts up to here
    const FrameStats::Summary s = stats.Summarise();
    EXPECT_EQ(s.frames, 4);
    EXPECT_EQ(s.drawn, 3);
    EXPECT_NEAR(s.medianMilliseconds, 4.0, 1e-9);
    // The undrawn frame lasts from 0.06 to 0.08, so the times are 2, 4, 6 and 20 ms and the top
    // rank is 20. Draw calls are averaged over drawn frames: 36 / 3 = 12.
    EXPECT_NEAR(s.p99Milliseconds, 20.0, 1e-9);
    EXPECT_NEAR(s.drawCallsPerFrame, 12.0, 1e-9);
    // Four intervals between starts fill 0.08 s, giving 50 a second.
    EXPECT_NEAR(s.framesPerSecond, 50.0, 1e-6);
    EXPECT_EQ(stats.Report("demo x"),
              "demo x stats: 3 frames drawn (of 4), CPU frame time median 4.00 ms, 99th percentile 20.00 ms, "
              "12.0 draw calls a frame, 50.0 frames a second");
}

TEST_F(FrameStatsRun, CountsTheWorldsFramesOnItsOwn) {
    FrameStats& stats = world().Extension<FrameStats>();
    Step(5);
    const FrameStats::Summary s = stats.Summarise();
    EXPECT_EQ(s.frames, 4) << "the fifth is under way until the next starts";
    EXPECT_EQ(s.drawn, 0) << "a headless world draws nothing";
    // A separately constructed object starts empty, even for a world that has already run frames.
    EXPECT_EQ(FrameStats(world()).Summarise().frames, 0);
}

}  // namespace
