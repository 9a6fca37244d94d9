#include "lumenfox/utils/countdown_timer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::Utils::CountdownTimer;
using Lumenfox::Utils::ETimerState;

class CountdownTimerTest : public testsupport::WorldFixture {
protected:
    CountdownTimer& timer() {
        if (!timer_) timer_ = &world().CreateGameObject("Timer").AddComponent<CountdownTimer>();
        return *timer_;
    }
    void Start(float seconds, bool autoDestroy) {
        timer().StartCountdown(
            seconds, autoDestroy, [this](const std::string& text) { updates.push_back(text); }, [this] { ++finished; });
    }
    // One frame of the given length.
    void Frame(double seconds) {
        clock().SetFrameSeconds(seconds);
        Step();
    }

    std::vector<std::string> updates;
    int finished = 0;
    CountdownTimer* timer_ = nullptr;
};

TEST_F(CountdownTimerTest, ReportsMinutesAndSecondsAndFinishesOnce) {
    Step();  // the first frame of a world carries no time
    Start(65.0f, false);
    Frame(0.5);
    ASSERT_EQ(updates, std::vector<std::string>{"01:04"});
    EXPECT_EQ(timer().minutes(), 1);
    EXPECT_EQ(timer().seconds(), 4);
    Frame(0.25);  // frames are cut to a third of a second: 4 s and more take several
    for (int i = 0; i < 200 && timer().timerState() == ETimerState::CountdownActive; ++i) Frame(1.0 / 3.0);
    EXPECT_EQ(timer().timerState(), ETimerState::Idle);
    EXPECT_EQ(updates.back(), "00:00");
    EXPECT_EQ(finished, 1);
    // Every report is two-digit "mm:ss" and never goes up.
    for (std::size_t i = 1; i < updates.size(); ++i) {
        EXPECT_EQ(updates[i].size(), 5u);
        EXPECT_LE(updates[i], updates[i - 1]);
    }
    const std::size_t count = updates.size();
    Frame(0.5);
    EXPECT_EQ(updates.size(), count);
    EXPECT_EQ(finished, 1);
}

// Long countdowns keep time: ten seconds of 60 Hz frames take ten seconds off an hour, a day, and
// 1,100,000 s (where a float remainder no longer changes at all), to well under a millisecond.
TEST_F(CountdownTimerTest, LongCountdownsLoseNoTime) {
    struct Case {
        float seconds;
        const char* shownAfterTenSeconds;
    };
    const Case cases[] = {{3600.0f, "59:50"}, {86400.0f, "1439:50"}, {1100000.0f, "18333:10"}};
    for (const Case& c : cases) {
        Step();
        Start(c.seconds, false);
        updates.clear();
        for (int frame = 0; frame < 600; ++frame) Frame(1.0 / 60.0);
        EXPECT_NEAR(timer().timeLeft(), c.seconds - 10.0f, c.seconds * 1e-7f + 1e-4f) << c.seconds;
        // The float frame time is a hair over or under 1/60: the text shows either side of the second.
        const std::string shown = updates.back();
        EXPECT_TRUE(shown == c.shownAfterTenSeconds || updates[updates.size() - 2] == c.shownAfterTenSeconds)
            << c.seconds << ": " << shown;
    }
}

TEST_F(CountdownTimerTest, StopReportsZeroOnceAndNeverFinishes) {
    Step();
    Start(10.0f, false);
    Frame(0.2);
    timer().StopCountdown();
    EXPECT_EQ(updates, (std::vector<std::string>{"00:09", "00:00"}));
    EXPECT_EQ(timer().timerState(), ETimerState::Idle);
    // The callbacks are gone: a later stop reports nothing.
    timer().StopCountdown();
    Frame(0.2);
    EXPECT_EQ(updates.size(), 2u);
    EXPECT_EQ(finished, 0);
}

TEST_F(CountdownTimerTest, RestartTakesTheNewValuesAndAutoDestroyRemovesTheObject) {
    Step();
    Start(100.0f, false);
    Frame(0.1);
    Start(0.3f, true);
    engine::Ref<engine::GameObject> object(&timer().gameObject());
    Frame(0.2);
    EXPECT_EQ(updates.back(), "00:00");  // 0.1 s left
    EXPECT_EQ(finished, 0);
    Frame(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(object);  // destroyed at the end of that frame
}

TEST_F(CountdownTimerTest, EmptyCallbacksAndAZeroCountdownAreFine) {
    Step();
    timer().StartCountdown(0.0f, false);
    Frame(0.1);
    EXPECT_EQ(timer().timerState(), ETimerState::Idle);
    timer().StartCountdown(1e30f, false);
    Frame(0.1);
    EXPECT_EQ(timer().timerState(), ETimerState::CountdownActive);
    EXPECT_EQ(CountdownTimer::FormatTime(1, 5), "01:05");
    EXPECT_EQ(CountdownTimer::FormatTime(123, 0), "123:00");
}

}  // namespace
