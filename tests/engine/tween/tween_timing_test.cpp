/*
 * Checks how a tween spends its time: loops, delays, restarts, rewinds, direction, pauses, time
 * scales, completion, killing, easing and callback order. The tests start tweens on the fixture's
 * object or on a second one, advance the world with StepSeconds or Step, and read the position
 * back. Under a linear ease the position works as a clock: 4 units in a second puts x at 1 after
 * 0.25 s. A frame lasts a sixteenth of a second, and the times used are whole numbers of frames.
 * Position and world time carry over within a test, so its statements depend on their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/tween/tween_fixture.hpp"

namespace tweentest {
namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
namespace Tweens = engine::Tweens;
using engine::Vector3;

// A linear move of the fixture's object along x from 0 to 4 over one second.
class TweenTiming : public TweenFixture {
protected:
    // The move starts from wherever the object stands, so it runs from 0 only while the object is
    // still there. RelativeAndFromValues uses the same helper from other places.
    Tween MoveX(float end = 4.0f, float duration = 1.0f) {
        return Tweens::LocalMove(transform, Vector3(end, 0, 0), duration).SetEase(Ease::Linear);
    }
};

// One row of the loop table: the state expected after the given seconds. A loops value of -1 means
// without end, and complete also decides which step and loop counts the test expects.
struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    float seconds;
    float expectedX;
    bool complete;
};

TEST_F(TweenTiming, LoopsOfEachType) {
    // With one-second loops of 4 units, incremental at 1.5 s has one whole loop and half of the
    // next, 4 + 2 = 6, and at 10.5 s it has 10 * 4 + 2 = 42. Yoyo at 1.25 s is a quarter of the
    // way back, 4 - 1 = 3.
    const LoopCase cases[] = {
        {"restart, in the second loop", LoopType::Restart, 3, 1.5f, 2.0f, false},
        {"restart, ended", LoopType::Restart, 3, 3.25f, 4.0f, true},
        {"yoyo, coming back", LoopType::Yoyo, 2, 1.25f, 3.0f, false},
        {"yoyo, ended at the start", LoopType::Yoyo, 2, 2.5f, 0.0f, true},
        {"yoyo, odd count ends at the end", LoopType::Yoyo, 3, 3.5f, 4.0f, true},
        {"incremental, in the second loop", LoopType::Incremental, 3, 1.5f, 6.0f, false},
        {"incremental, ended", LoopType::Incremental, 3, 3.5f, 12.0f, true},
        {"infinite restart keeps going", LoopType::Restart, -1, 10.5f, 2.0f, false},
        {"infinite incremental keeps adding", LoopType::Incremental, -1, 10.5f, 42.0f, false},
    };
    for (const LoopCase& c : cases) {
        // The cases share one object, and the row before may have left it at 12 or 42, which would
        // shift the start of this one.
        transform.localPosition(Vector3(0.0f));
        int steps = 0, completes = 0;
        // Without auto-kill the finished tween stays alive, so it can still be asked for its state
        // and loop count below.
        Tween tween = MoveX().SetLoops(c.loops, c.type).SetAutoKill(false);
        tween.OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
        StepSeconds(c.seconds);
        EXPECT_NEAR(X(), c.expectedX, 1e-4f) << c.name;
        EXPECT_EQ(tween.IsComplete(), c.complete) << c.name;
        EXPECT_EQ(completes, c.complete ? 1 : 0) << c.name;
        // A finished tween has stepped once for each of its loops, the last included, however far
        // the time ran past the end. An unfinished one has stepped once per whole second, so 10.5
        // s gives 10.
        EXPECT_EQ(steps, c.complete ? c.loops : static_cast<int>(c.seconds)) << c.name;
        EXPECT_EQ(tween.CompletedLoops(), c.complete ? c.loops : static_cast<int>(c.seconds)) << c.name;
        // Unfinished and endless tweens would otherwise go on moving the shared object in the next
        // case and call lambdas whose counters have gone out of scope.
        tween.Kill();
    }
}

TEST_F(TweenTiming, InfiniteLoopsCannotBeCompleted) {
    Tween tween = MoveX().SetLoops(-1);
    StepSeconds(0.5f);
    // An endless tween has no end to jump to, so the call reports false and leaves it playing.
    EXPECT_FALSE(tween.Complete());
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_EQ(tween.Loops(), -1);
}

TEST_F(TweenTiming, DelayHoldsTheStartAndItsCallbacks) {
    std::vector<std::string> calls;
    Tween tween = MoveX().SetDelay(0.5f);
    tween.OnStart([&] { calls.push_back("start"); }).OnPlay([&] { calls.push_back("play"); });
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FALSE(tween.HasStartedOnce());
    EXPECT_TRUE(calls.empty());
    // The frame that ends the delay carries its remainder into the tween.
    StepSeconds(0.5f);
    // 0.75 s in all, less the 0.5 s delay, leaves 0.25 s of movement, so x is 1.
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    EXPECT_TRUE(tween.HasStartedOnce());
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "play"}));
}

TEST_F(TweenTiming, RestartWithAndWithoutItsDelay) {
    Tween tween = MoveX().SetDelay(0.5f).SetAutoKill(false);
    StepSeconds(1.0f);
    // Half a second of delay and half a second of movement.
    ASSERT_NEAR(X(), 2.0f, 1e-5f);

    // With the delay: back to the start at once, then waiting again.
    EXPECT_TRUE(tween.Restart(true));
    EXPECT_FLOAT_EQ(X(), 0.0f);
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);

    // Without it: moving on the next frame.
    EXPECT_TRUE(tween.Restart(false));
    StepSeconds(0.25f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);

    // A completed tween restarts too, with a new delay when asked.
    StepSeconds(2.0f);
    ASSERT_TRUE(tween.IsComplete());
    // The second argument replaces the stored delay of 0.5. The 1.25 s stepped below are then 1 s
    // of waiting and 0.25 s of movement.
    EXPECT_TRUE(tween.Restart(true, 1.0f));
    EXPECT_FLOAT_EQ(tween.Delay(), 1.0f);
    StepSeconds(0.75f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
}

TEST_F(TweenTiming, RewindGoesBackPausedAndKeepsTheDelayWhenAsked) {
    int rewinds = 0;
    Tween tween = MoveX().SetDelay(0.5f).SetAutoKill(false);
    tween.OnRewind([&] { ++rewinds; });
    // Rewinding a tween that has not moved yet is not a rewind for its callback.
    EXPECT_TRUE(tween.Rewind());
    EXPECT_EQ(rewinds, 0);
    // Rewind leaves the tween paused, so it has to be played again. The delay starts afresh as
    // well: 1 s gives 0.5 s of waiting and 0.5 s of movement.
    tween.Play();
    StepSeconds(1.0f);
    ASSERT_NEAR(X(), 2.0f, 1e-5f);

    EXPECT_TRUE(tween.Rewind(true));
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_EQ(rewinds, 1);
    EXPECT_FALSE(tween.IsPlaying());
    // Paused time moves nothing and uses up none of the delay: after Play it still takes 0.5 s of
    // the next 0.75 s.
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    tween.Play();
    StepSeconds(0.75f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);

    EXPECT_TRUE(tween.Rewind(false));
    tween.Play();
    StepSeconds(0.25f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
}

TEST_F(TweenTiming, PlayBackwardsReturnsToTheStartAndCallsRewind) {
    int rewinds = 0;
    Tween tween = MoveX().SetAutoKill(false);
    tween.OnRewind([&] { ++rewinds; });
    StepSeconds(0.5f);
    EXPECT_TRUE(tween.PlayBackwards());
    EXPECT_TRUE(tween.IsBackwards());
    StepSeconds(0.25f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    // Only 0.25 s are left on the way back, so the tween passes its start in this step. It stops
    // at 0, calls OnRewind once and pauses, ready for PlayForward.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_EQ(rewinds, 1);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_TRUE(tween.PlayForward());
    StepSeconds(0.25f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
}

TEST_F(TweenTiming, PauseAndTogglePauseHoldTheTween) {
    Tween tween = MoveX();
    StepSeconds(0.25f);
    EXPECT_TRUE(tween.Pause());
    // The second call finds the tween already paused and returns false, as nothing changed.
    EXPECT_FALSE(tween.Pause());
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    EXPECT_TRUE(tween.TogglePause());
    EXPECT_TRUE(tween.IsPlaying());
    StepSeconds(0.25f);
    EXPECT_NEAR(X(), 2.0f, 1e-5f);
    EXPECT_TRUE(tween.TogglePause());
    EXPECT_FALSE(tween.IsPlaying());
}

TEST_F(TweenTiming, IndependentTweensIgnoreTheTimeScale) {
    engine::GameObject& other = world().CreateGameObject("independent");
    Tween scaled = MoveX();
    Tween independent = Tweens::LocalMove(other.transform(), Vector3(4, 0, 0), 1.0f).SetEase(Ease::Linear);
    independent.SetIndependentUpdate();
    // At half speed, 0.5 s of real time is 0.25 s for the scaled tween, x = 1, and the full 0.5 s
    // for the independent one, x = 2.
    world().time().timeScale(0.5f);
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    EXPECT_NEAR(other.transform().localPosition().x, 2.0f, 1e-5f);
    // Even a stopped game clock leaves an independent tween running, delays included.
    world().time().timeScale(0.0f);
    StepSeconds(0.25f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    EXPECT_NEAR(other.transform().localPosition().x, 3.0f, 1e-5f);
    EXPECT_TRUE(scaled.IsPlaying());
}

TEST_F(TweenTiming, CompleteWithAndWithoutCallbacks) {
    int completes = 0;
    Tween quiet = MoveX().SetAutoKill(false);
    quiet.OnComplete([&] { ++completes; });
    StepSeconds(0.25f);
    EXPECT_TRUE(quiet.Complete(false));
    EXPECT_FLOAT_EQ(X(), 4.0f);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(quiet.IsActive());
    EXPECT_FALSE(quiet.Complete());  // already there

    Tween loud = MoveX(8.0f);  // auto-kill on by default
    loud.OnComplete([&] { ++completes; });
    // No frame has run yet, and Complete still goes straight to the end. With auto-kill on, that
    // also kills the tween.
    EXPECT_TRUE(loud.Complete(true));
    EXPECT_FLOAT_EQ(X(), 8.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(loud.IsActive());
}

TEST_F(TweenTiming, AutoKillEndsTheTweenAtItsEnd) {
    int kills = 0;
    Tween kept = MoveX().SetAutoKill(false);
    engine::GameObject& other = world().CreateGameObject("other");
    Tween killed = Tweens::LocalMove(other.transform(), Vector3(1, 0, 0), 1.0f);
    killed.OnKill([&] { ++kills; });
    StepSeconds(1.5f);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_TRUE(kept.IsComplete());
    EXPECT_FALSE(killed.IsActive());
    // The tween ended half a second ago, and the frames since then have not called OnKill again.
    EXPECT_EQ(kills, 1);
    // A restart of a killed tween does nothing; the kept one starts again.
    EXPECT_FALSE(killed.Restart());
    EXPECT_TRUE(kept.Restart());
}

TEST_F(TweenTiming, SpeedBasedDurationIsDistanceOverSpeed) {
    // Speed-based reads the duration argument as a speed, so the tween lasts 4 / 2 = 2 s.
    Tween tween = MoveX(4.0f, 2.0f).SetSpeedBased();  // 2 units a second over 4 units
    StepSeconds(1.0f);
    EXPECT_NEAR(X(), 2.0f, 1e-5f);
    EXPECT_NEAR(tween.Duration(), 2.0f, 1e-5f);
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(X(), 4.0f);
}

TEST_F(TweenTiming, RelativeAndFromValues) {
    transform.localPosition(Vector3(1, 0, 0));
    // The end value counts from the start: 1 + 4 = 5. Each tween in this test finishes before the
    // next is made, because the next takes its start from there.
    MoveX(4.0f).SetRelative();
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(X(), 5.0f);

    // From: jumps to the end value at once and runs back to where it was.
    MoveX(9.0f).From();
    EXPECT_FLOAT_EQ(X(), 9.0f);
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 7.0f, 1e-5f);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(X(), 5.0f);

    // Relative from: starts at the current value plus the end value.
    MoveX(2.0f).From(true);
    EXPECT_FLOAT_EQ(X(), 7.0f);
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(X(), 5.0f);
}

TEST_F(TweenTiming, SnappingRoundsEveryFrame) {
    Tweens::LocalMove(transform, Vector3(10, -3, 0), 1.0f, true).SetEase(Ease::Linear);
    // Sixteen frames are the whole second. Unsnapped, the first frame would put x at 0.625 and y
    // at -0.1875.
    for (int frame = 0; frame < 16; ++frame) {
        Step();
        const Vector3 p = transform.localPosition();
        EXPECT_FLOAT_EQ(p.x, std::round(p.x)) << frame;
        EXPECT_FLOAT_EQ(p.y, std::round(p.y)) << frame;
    }
    EXPECT_FLOAT_EQ(X(), 10.0f);
}

TEST_F(TweenTiming, TheDefaultEaseIsOutQuadAndACustomCurveIsFollowed) {
    Tweens::LocalMove(transform, Vector3(4, 0, 0), 1.0f);
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 3.0f, 1e-5f);  // 4 * 0.75

    engine::GameObject& other = world().CreateGameObject("curved");
    // Up to 2 at the middle and back to 0: a custom curve need not end at 1.
    engine::AnimationCurve curve({engine::Keyframe(0, 0, 0, 4), engine::Keyframe(0.5f, 1, 0, 0),
                                  engine::Keyframe(1, 0, -4, 0)});
    // The curve's value scales the distance, so 1 at the middle gives x = 2 and 0 at the end
    // brings the object back to its start.
    Tweens::LocalMove(other.transform(), Vector3(2, 0, 0), 1.0f).SetEase(curve);
    StepSeconds(0.5f);
    EXPECT_NEAR(other.transform().localPosition().x, 2.0f, 1e-5f);
    StepSeconds(0.25f);
    EXPECT_NEAR(other.transform().localPosition().x, 2.0f * curve.Evaluate(0.75f), 1e-5f);
    StepSeconds(0.25f);
    EXPECT_NEAR(other.transform().localPosition().x, 0.0f, 1e-5f);
}

TEST_F(TweenTiming, CallbacksRunInOrderAndMayKillTheirTween) {
    std::vector<std::string> calls;
    Tween tween = MoveX(4.0f, 0.125f).SetLoops(2);
    tween.OnStart([&] { calls.push_back("start"); })
        .OnPlay([&] { calls.push_back("play"); })
        .OnStepComplete([&] { calls.push_back("step"); })
        .OnComplete([&] { calls.push_back("complete"); })
        .OnKill([&] { calls.push_back("kill"); });
    StepSeconds(0.25f);
    // Two loops of 0.125 s fill the 0.25 s. The last step comes before complete, and the kill from
    // auto-kill comes after both.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "play", "step", "step", "complete", "kill"}));

    // An update callback that kills its own tween stops it at once.
    int updates = 0;
    // The lambda holds this variable by reference and kills through it, so the handle has to
    // outlive the callback.
    Tween self = MoveX();
    self.OnUpdate([&] {
        ++updates;
        self.Kill();
    });
    StepSeconds(0.25f);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(self.IsActive());
}

// Notes the object's x as the frame's updates and late updates see it.
class PhaseProbe : public engine::Component {
public:
    // Both lists grow by one entry a frame, so equal indexes belong to the same frame.
    std::vector<float> early, late;

protected:
    void Update() override { early.push_back(transform().localPosition().x); }
    void LateUpdate() override { late.push_back(transform().localPosition().x); }
};

TEST_F(TweenTiming, TweensMoveBetweenTheUpdatesAndTheLateUpdates) {
    auto& probe = object.AddComponent<PhaseProbe>();
    MoveX();
    // Two frames, each moving x by 4 / 16 = 0.25. An Update still sees the value of the frame
    // before, while the LateUpdate of the same frame sees the new one.
    StepSeconds(0.125f);
    ASSERT_EQ(probe.early.size(), 2u);
    ASSERT_EQ(probe.late.size(), 2u);
    EXPECT_FLOAT_EQ(probe.early[0], 0.0f);
    EXPECT_NEAR(probe.late[0], 0.25f, 1e-5f);
    EXPECT_NEAR(probe.early[1], 0.25f, 1e-5f);
    EXPECT_NEAR(probe.late[1], 0.5f, 1e-5f);
}

}  // namespace
}  // namespace tweentest
