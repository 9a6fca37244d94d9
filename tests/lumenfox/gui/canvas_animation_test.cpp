/*
 * Checks how a screen's entry, exit, rewind and stop requests drive the tween components on its
 * children, and when the caller's action runs. The fixture puts a CanvasAnimation on the same
 * object as a recording view, and Part adds a child that slides from x = 0 to x = 100. A test adds
 * its parts first, then makes a request on the animation, the view or a controller, and steps
 * frames of 1/60 s. Positions show which parts were played, and counters show whether the action
 * ran at once, at the end or not at all.
 */
#include "lumenfox/gui/canvas_animation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"
#include "tests/lumenfox/gui/gui_fixture.hpp"

namespace {

using Lumenfox::GUI::CanvasAnimation;
using Lumenfox::GUI::CanvasController;
using Lumenfox::Tweening::CTweenAnimation;
using Mode = CTweenAnimation::EAnimationMode;

class CanvasAnimationTest : public guitest::GuiFixture {
protected:
    // A screen whose entry and exit are tween components on children, set up as scene data is:
    // on an inactive object, then activated so that the component builds its tween.
    CTweenAnimation& Part(const std::string& name, Mode mode, float duration, engine::GameObject* parent = nullptr) {
        engine::GameObject& object = Panel(name, parent ? parent : &view->gameObject());
        object.SetActive(false);
        auto& part = object.AddComponent<CTweenAnimation>();
        part.AnimationMode = mode;
        part.Id = mode == Mode::OnEntry ? "OnEntry" : mode == Mode::OnExit ? "OnExit" : "Idle";
        part.AnimationType = CTweenAnimation::EAnimationType::LocalMove;
        // The part moves its own object, which is why X can read the progress from the part's
        // transform.
        part.Target = &object.transform();
        part.EndValueVectorThree = {100.0f, 0.0f, 0.0f};
        part.Duration = duration;
        part.hasOnComplete = true;
        // The same parts are played three times in one test and rewound after completion in
        // another, so a finished tween has to stay usable.
        part.AutoKill = false;
        part.IsValid = true;
        object.SetActive(true);
        return part;
    }
    static float X(const CTweenAnimation& part) { return part.transform().localPosition().x; }

    void SetUp() override {
        view = &Screen("Popup");
        animation = &view->gameObject().AddComponent<CanvasAnimation>();
    }

    guitest::RecordingView* view = nullptr;
    CanvasAnimation* animation = nullptr;
};

TEST_F(CanvasAnimationTest, EntryReportsOnceWhenTheLongestPartCompletesEveryTime) {
    auto& quick = Part("Quick", Mode::OnEntry, 0.3f);
    auto& slow = Part("Slow", Mode::OnEntry, 0.5f);
    Part("Leaving", Mode::OnExit, 0.2f);
    for (int round = 0; round < 3; ++round) {
        int done = 0;
        animation->OnEntry([&] { ++done; });
        // The exit part is not counted: two of the three children belong to the entry.
        EXPECT_EQ(animation->EntryAnimationCallbackCount(), 2);
        // 24 frames are past the quick part's 0.3 s but short of the slow one's 0.5 s, so the
        // report must still be outstanding. From the second round on, the slow part being below
        // 100 also proves that the request started it again from the beginning.
        Step(24);  // 0.4 s
        EXPECT_NEAR(X(quick), 100.0f, 1e-3f) << round;
        EXPECT_LT(X(slow), 100.0f) << round;
        EXPECT_EQ(done, 0) << round;
        Step(8);  // past 0.5 s
        EXPECT_NEAR(X(slow), 100.0f, 1e-3f) << round;
        EXPECT_EQ(done, 1) << round;
        // Another half second catches a second report from the same request.
        Step(30);
        EXPECT_EQ(done, 1) << round;
    }
}

TEST_F(CanvasAnimationTest, EntryWithoutEntryPartsCompletesAtOnceAndStartsNothing) {
    auto& leaving = Part("Leaving", Mode::OnExit, 0.2f);
    auto& idle = Part("Idle", Mode::None, 0.2f);
    int done = 0;
    animation->OnEntry([&] { ++done; });
    EXPECT_EQ(done, 1);
    // 20 frames last about 0.33 s, longer than either 0.2 s tween, so a part started by mistake
    // would have moved by now.
    Step(20);
    EXPECT_EQ(X(leaving), 0.0f);
    EXPECT_EQ(X(idle), 0.0f);
}

TEST_F(CanvasAnimationTest, ANewRequestReplacesTheRunningOnesAction) {
    Part("Slow", Mode::OnEntry, 0.5f);
    int first = 0, second = 0;
    animation->OnEntry([&] { ++first; });
    // 10 frames are about 0.17 s of 0.5 s, so the first request is still running when the second
    // one arrives.
    Step(10);
    animation->OnEntry([&] { ++second; });
    Step(40);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(CanvasAnimationTest, RewindSkipsPartsThatAreNotActiveAndReportsAtOnce) {
    auto& moving = Part("Moving", Mode::OnEntry, 0.2f);
    auto& frozen = Part("Frozen", Mode::OnEntry, 0.2f);
    animation->OnEntry();
    Step(20);
    // This is the flag of the component, not the activity of its object. It is cleared after both
    // parts have reached 100, so the rewind brings back one and leaves the other at its end.
    frozen.IsActive = false;
    int done = 0;
    animation->OnRewind([&] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(X(moving), 0.0f);
    EXPECT_NEAR(X(frozen), 100.0f, 1e-3f);
}

TEST_F(CanvasAnimationTest, StopPausesEveryActivePart) {
    auto& part = Part("Moving", Mode::OnEntry, 0.5f);
    animation->OnEntry();
    Step(6);
    int done = 0;
    animation->OnStop([&] { ++done; });
    // Read after the stop and compared exactly later: 20 more frames must not move the part at
    // all, while a value above zero proves it had started.
    float at = X(part);
    Step(20);
    EXPECT_EQ(done, 1);
    EXPECT_GT(at, 0.0f);
    EXPECT_EQ(X(part), at);
}

TEST_F(CanvasAnimationTest, TheViewsEntryHandlerRunsWithTheRequestsActionAfterTheAnimation) {
    Part("Slow", Mode::OnEntry, 0.3f);
    int done = 0;
    view->BeginEntryAnimation([&] { ++done; });
    EXPECT_EQ(done, 0);
    Step(25);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(view->calls.back(), "entry done");
}

TEST_F(CanvasAnimationTest, AnAnimatedCloseKeepsTheScreenListedUntilItsExitEnds) {
    Part("Leaving", Mode::OnExit, 0.3f);
    auto& controller = Root().AddComponent<CanvasController>();
    ASSERT_EQ(controller.LoadScreen("Popup", true), view);
    // No entry part exists, so the screen opened at once. The exit has 0.3 s to run, and until
    // then the view must stay listed and fully opaque; 25 frames, about 0.42 s, take it past the
    // end.
    controller.DestroyScreen("Popup", true, false);
    EXPECT_EQ(controller.ActiveCanvas(), std::vector<Lumenfox::CanvasView*>{view});
    EXPECT_EQ(view->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
    Step(25);
    EXPECT_TRUE(controller.ActiveCanvas().empty());
    EXPECT_EQ(view->GetComponent<engine::CanvasGroup>()->alpha(), 0.0f);
}

TEST_F(CanvasAnimationTest, AViewDestroyedDuringItsEntryIsNotCalledBack) {
    Part("Slow", Mode::OnEntry, 0.3f);
    int done = 0;
    view->BeginEntryAnimation([&] { ++done; });
    // The view goes while its 0.3 s entry is still running. The 30 frames that follow outlast the
    // tween, so a callback that survived the view would show up in the count.
    world().Destroy(*view);
    Step(30);
    EXPECT_EQ(done, 0);
}

}  // namespace
