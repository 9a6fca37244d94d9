/*
 * Runs coroutines on a component inside a test world and checks in which frame, and in which part
 * of it, each one resumes. Step moves the world on by frames of 1/60 second, and the notes carry
 * the frame number, so a wrong resume point shows up as a different string. The tests go on to
 * nesting, stopping, exceptions and the delayed calls made with Invoke, which follow other rules
 * on deactivation than sequences do.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace {

using engine::Coroutine;

// A component that runs whatever sequence a test gives it and notes what happened.
class Runner : public engine::Component {
public:
    std::vector<std::string> notes;
    // The frame count is read when the note is made, so "begin@1" means the line ran during or
    // just after frame 1.
    void Note(std::string what) { notes.push_back(std::move(what) + "@" + std::to_string(world().time().frameCount())); }
};

class Sequences : public testsupport::WorldFixture {
protected:
    // Initialised after the WorldFixture base, so the world already exists when the runner is
    // created in it.
    Runner& runner = world().CreateGameObject("runner").AddComponent<Runner>();
};

Coroutine WaitThenNote(Runner& r, float seconds) {
    r.Note("begin");
    co_await engine::WaitSeconds{seconds};
    r.Note("after wait");
}

TEST_F(Sequences, RunsToFirstWaitAtOnceThenResumesWhenScaledTimeHasPassed) {
    Step();  // frame 1, time 1/60
    runner.StartCoroutine(WaitThenNote(runner, 0.1f));
    EXPECT_EQ(runner.notes, (std::vector<std::string>{"begin@1"}));
    Step(5);  // time 6/60 = 0.1 exactly: 1/60 + 0.1 not reached yet
    EXPECT_EQ(runner.notes.size(), 1u);
    // This is frame 7 at 7/60 second, the first frame at or past the due time of 1/60 + 6/60.
    Step();
    EXPECT_EQ(runner.notes.back(), "after wait@7");
}

TEST_F(Sequences, ScaledWaitsFreezeWithTimeButRealtimeWaitsDoNot) {
    world().time().timeScale(0.0f);
    // The lambda captures nothing and takes the runner as a parameter. Its closure is a temporary
    // that dies at the end of this statement, while parameters live in the coroutine's own frame,
    // so a capture would dangle after the first wait.
    runner.StartCoroutine([](Runner& r) -> Coroutine {
        co_await engine::WaitSeconds{0.05f};
        r.Note("scaled");
    }(runner));
    runner.StartCoroutine([](Runner& r) -> Coroutine {
        co_await engine::WaitSecondsRealtime{0.04f};
        r.Note("realtime");
    }(runner));
    Step(10);
    // Frames fall at about 0.017, 0.033 and 0.05 seconds, so the 0.04 second wait ends in frame 3.
    // The scaled wait sees no time pass and never ends.
    EXPECT_EQ(runner.notes, (std::vector<std::string>{"realtime@3"}));
}

TEST_F(Sequences, NextFrameAndEndOfFrameResumeAtTheirPhases) {
    std::vector<std::string> order;
    runner.StartCoroutine([](std::vector<std::string>& o) -> Coroutine {
        o.push_back("start");
        co_await engine::EndOfFrame{};
        o.push_back("end of frame 1");
        co_await engine::NextFrame{};
        o.push_back("frame 2");
        // Set while frame 2 is still running, so it is met by the end of that same frame.
        co_await engine::EndOfFrame{};
        o.push_back("end of frame 2");
        co_await engine::EndOfFrame{};
        o.push_back("end of frame 3");
    }(order));
    EXPECT_EQ(order.size(), 1u) << "started outside a frame: waits for the first frame's end";
    Step();
    EXPECT_EQ(order.back(), "end of frame 1");
    Step();
    EXPECT_EQ(order.back(), "end of frame 2") << "NextFrame resumes after updates, EndOfFrame in the same frame";
    Step();
    EXPECT_EQ(order.back(), "end of frame 3") << "an end-of-frame wait set at the end of a frame waits a whole frame";
}

Coroutine Inner(Runner& r) {
    r.Note("inner begin");
    co_await engine::NextFrame{};
    r.Note("inner end");
}

Coroutine Outer(Runner& r) {
    r.Note("outer begin");
    // Inner starts at once, without waiting for a frame, so its first note is also stamped @0.
    // Outer goes on in the same frame in which Inner finishes, hence both notes at @1.
    co_await Inner(r);
    r.Note("outer after inner");
    // Four notes are written in all, so the condition stays false and the sequence is still
    // waiting when StopCoroutine ends it.
    co_await engine::WaitUntil{[&r] { return r.notes.size() >= 10; }};
    r.Note("never");
}

TEST_F(Sequences, AwaitingAnotherSequenceRunsItToItsEndFirst) {
    auto handle = runner.StartCoroutine(Outer(runner));
    EXPECT_EQ(runner.notes, (std::vector<std::string>{"outer begin@0", "inner begin@0"}));
    Step();
    EXPECT_EQ(runner.notes, (std::vector<std::string>{"outer begin@0", "inner begin@0", "inner end@1",
                                                     "outer after inner@1"}));
    EXPECT_TRUE(runner.world().coroutines().IsRunning(handle));
    runner.StopCoroutine(handle);
    EXPECT_FALSE(runner.world().coroutines().IsRunning(handle));
    Step(3);
    EXPECT_EQ(runner.notes.size(), 4u);
}

TEST_F(Sequences, DeactivationOrDestructionStopsSequencesButDisablingDoesNot) {
    runner.StartCoroutine([](Runner& r) -> Coroutine {
        for (;;) {
            r.Note("tick");
            co_await engine::NextFrame{};
        }
    }(runner));
    // Only the component is disabled here; its object stays active, so the second tick still
    // arrives.
    runner.enabled(false);
    Step();
    EXPECT_EQ(runner.notes.size(), 2u);
    runner.gameObject().SetActive(false);
    Step(2);
    EXPECT_EQ(runner.notes.size(), 2u);
    EXPECT_EQ(world().coroutines().RunningCount(), 0u);

    // Active again, so that the refusal below comes from the empty sequence and not from the
    // inactive object.
    runner.gameObject().SetActive(true);
    EXPECT_FALSE(runner.StartCoroutine(Coroutine{})) << "an empty sequence is not kept";
    runner.gameObject().SetActive(false);
    EXPECT_FALSE(runner.StartCoroutine(WaitThenNote(runner, 1.0f)));
    EXPECT_EQ(Messages(engine::LogType::Warning).back(),
              "Coroutine couldn't be started because the game object 'runner' is inactive!");
}

TEST_F(Sequences, SequenceThatDeactivatesItsOwnObjectIsStoppedSafely) {
    runner.StartCoroutine([](Runner& r) -> Coroutine {
        co_await engine::NextFrame{};
        // The sequence is stopped from inside its own body, so its frame can't be destroyed until
        // it next suspends. The following note is therefore still made, but the wait after it is
        // not resumed.
        r.gameObject().SetActive(false);
        r.Note("still running until the next wait");
        co_await engine::NextFrame{};
        r.Note("never");
    }(runner));
    Step(3);
    EXPECT_EQ(runner.notes, (std::vector<std::string>{"still running until the next wait@1"}));
}

TEST_F(Sequences, ExceptionInASequenceIsLoggedAndEndsOnlyThatSequence) {
    runner.StartCoroutine([](Runner&) -> Coroutine {
        co_await engine::NextFrame{};
        throw std::runtime_error("broken sequence");
    }(runner));
    // Due in the same frame as the throw, which shows that the failure does not keep other
    // sequences from resuming.
    runner.StartCoroutine(WaitThenNote(runner, 0.0f));
    Step();
    EXPECT_EQ(Messages(engine::LogType::Exception), (std::vector<std::string>{"std::runtime_error: broken sequence"}));
    EXPECT_EQ(runner.notes.back(), "after wait@1");
    EXPECT_EQ(world().coroutines().RunningCount(), 0u);
}

TEST_F(Sequences, ExceptionInAnInnerSequenceReachesTheOuterOne) {
    runner.StartCoroutine([](Runner& r) -> Coroutine {
        try {
            // The inner sequence throws after it has suspended once, so the exception comes out of
            // a later resume and has to be passed on through this co_await to reach the catch
            // block.
            co_await [](Runner&) -> Coroutine {
                co_await engine::NextFrame{};
                throw std::logic_error("inner failed");
            }(r);
        } catch (const std::logic_error& e) {
            r.Note(std::string("caught ") + e.what());
        }
    }(runner));
    Step();
    EXPECT_EQ(runner.notes, (std::vector<std::string>{"caught inner failed@1"}));
}

TEST_F(Sequences, DelayedCallsRunByNameAndCanBeCancelled) {
    int once = 0, repeated = 0, cancelled = 0;
    runner.Invoke("once", 0.1f, [&] { ++once; });
    runner.InvokeRepeating("tick", 0.0f, 0.3f, [&] { ++repeated; });
    runner.Invoke("reset", 0.2f, [&] { ++cancelled; });
    EXPECT_TRUE(runner.IsInvoking("reset"));
    runner.CancelInvoke("reset");
    EXPECT_FALSE(runner.IsInvoking("reset"));
    runner.gameObject().SetActive(false);  // delayed calls outlive deactivation
    Step(60);                              // one second
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 4);  // at 0, 0.3, 0.6 and 0.9 seconds
    EXPECT_EQ(cancelled, 0);
    // Without a name it cancels every delayed call of the component; here the repeating one is
    // what remains.
    runner.CancelInvoke();
    Step(60);
    EXPECT_EQ(repeated, 4);
}

TEST_F(Sequences, DelayedCallsDieWithTheirComponent) {
    int calls = 0;
    runner.Invoke("later", 0.1f, [&] { ++calls; });
    world().Destroy(runner.gameObject());
    // Thirty frames are half a second, well past the 0.1 second at which the call was due.
    Step(30);
    EXPECT_EQ(calls, 0);
}

}  // namespace
