/*
 * Checks control of tweens by target and id, handles that outlive their tweens, sequences and
 * hooked properties. Tests create tweens on scene objects, step the world in frames of 1/16 s and
 * compare positions, returned counts and the state of the handles. Most moves are linear over one
 * second, so a position can be worked out from the time stepped. Two rules run through the tests:
 * a tween dies with the object it is registered under, and a tween put in a sequence is controlled
 * through that sequence alone. Sequences have to be filled before they start.
 */
#include "engine/tween/tween_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/tween/tween_fixture.hpp"

namespace tweentest {
namespace {

using engine::Ease;
using engine::GameObject;
using engine::Tween;
namespace Tweens = engine::Tweens;
using engine::Vector3;

// Two objects with three tweens: "a" carries ids "Entry" and "ButtonTap", "b" carries "Entry".
class TweenScopes : public TweenFixture {
protected:
    // Runs after the member initialisers, so both objects exist by now. The order of creation
    // matters too, since lookups by id return tweens in order.
    TweenScopes() {
        aEntry = Make(a, "Entry");
        aTap = Make(a, "ButtonTap");
        bEntry = Make(b, "Entry");
    }

    // With auto-kill off, a finished tween stays alive and can be rewound or completed again. The
    // linear move to 4 in one second puts x at 4 times the elapsed time.
    Tween Make(GameObject& on, const std::string& id) {
        // Registered under the scene object, as the tween animation components do.
        return Tweens::LocalMove(on.transform(), Vector3(4, 0, 0), 1.0f)
            .SetEase(Ease::Linear)
            .SetAutoKill(false)
            .SetId(id)
            .SetTarget(on);
    }

    GameObject& a = world().CreateGameObject("a");
    GameObject& b = world().CreateGameObject("b");
    // Empty handles until the constructor body assigns them.
    Tween aEntry, aTap, bEntry;
};

// One row of a table: the call to make, the count it should return and the tweens it should touch.
// What being touched means, paused or killed, is decided by the test that reads the row.
struct ScopeCase {
    const char* name;
    std::function<int(GameObject& a)> operation;
    int changed;
    bool aEntry, aTap, bEntry;  // which tweens the operation reached
};

TEST_F(TweenScopes, PauseReachesTargetIdOrBoth) {
    const ScopeCase cases[] = {
        {"by target", [](GameObject& a) { return Tweens::Pause(a); }, 2, true, true, false},
        {"by id", [](GameObject&) { return Tweens::PauseById("Entry"); }, 2, true, false, true},
        {"by target and id", [](GameObject& a) { return Tweens::PauseById(a, "Entry"); }, 1, true, false, false},
        {"by an unknown id", [](GameObject&) { return Tweens::PauseById("Nope"); }, 0, false, false, false},
        {"by the empty id", [](GameObject&) { return Tweens::PauseById(""); }, 0, false, false, false},
        {"every tween", [](GameObject&) { return Tweens::PauseAll(); }, 3, true, true, true},
    };
    for (const ScopeCase& c : cases) {
        // Undoes the pause of the previous row, so each one starts with three playing tweens.
        Tweens::PlayAll();
        EXPECT_EQ(c.operation(a), c.changed) << c.name;
        EXPECT_EQ(!aEntry.IsPlaying(), c.aEntry) << c.name;
        EXPECT_EQ(!aTap.IsPlaying(), c.aTap) << c.name;
        EXPECT_EQ(!bEntry.IsPlaying(), c.bEntry) << c.name;
    }
}

// The row with both target and id must reach only the tweens matching both, so the other tween on
// the same object survives.
TEST_F(TweenScopes, KillReachesTargetIdOrBoth) {
    const ScopeCase cases[] = {
        {"by target", [](GameObject& a) { return Tweens::Kill(a); }, 2, true, true, false},
        {"by id", [](GameObject&) { return Tweens::KillById("Entry"); }, 2, true, false, true},
        {"by target and id", [](GameObject& a) { return Tweens::KillById(a, "ButtonTap"); }, 1, false, true, false},
    };
    for (const ScopeCase& c : cases) {
        // A killed tween cannot be played again, so every row clears the manager and makes the
        // three anew.
        Tweens::KillAll();
        aEntry = Make(a, "Entry");
        aTap = Make(a, "ButtonTap");
        bEntry = Make(b, "Entry");
        EXPECT_EQ(c.operation(a), c.changed) << c.name;
        EXPECT_EQ(!aEntry.IsActive(), c.aEntry) << c.name;
        EXPECT_EQ(!aTap.IsActive(), c.aTap) << c.name;
        EXPECT_EQ(!bEntry.IsActive(), c.bEntry) << c.name;
        // The id list must hold just the survivors: one after killing by target, none after
        // killing by id, and two when only the tap tween died.
        EXPECT_EQ(Tweens::TweensById("Entry").size(), static_cast<std::size_t>(c.aEntry ? 0 : 1) + (c.bEntry ? 0 : 1))
            << c.name;
    }
}

TEST_F(TweenScopes, RestartByIdRestartsOnlyThatIdOnThatTarget) {
    StepSeconds(0.5f);
    EXPECT_EQ(Tweens::RestartById(a, "ButtonTap"), 1);
    StepSeconds(0.25f);
    // The restarted tween has run only the last quarter second, while the others have kept their
    // 0.5 and reached 0.75.
    EXPECT_NEAR(aTap.Elapsed(), 0.25f, 1e-6f);
    EXPECT_NEAR(aEntry.Elapsed(), 0.75f, 1e-6f);
    EXPECT_NEAR(bEntry.Elapsed(), 0.75f, 1e-6f);
    // Measured on b, since two tweens write the position of a. At 0.75 s the linear move stands at
    // 3.
    EXPECT_NEAR(b.transform().localPosition().x, 3.0f, 1e-5f);
}

TEST_F(TweenScopes, CompleteByIdWithAndWithoutCallbacks) {
    int completes = 0;
    aEntry.OnComplete([&] { ++completes; });
    bEntry.OnComplete([&] { ++completes; });
    EXPECT_EQ(Tweens::CompleteById("Entry", false), 2);
    // The positions jump to the end all the same; only the callbacks are held back.
    EXPECT_EQ(completes, 0);
    EXPECT_FLOAT_EQ(b.transform().localPosition().x, 4.0f);
    // Brings both tweens back to their start, so that completing them a second time has something
    // to do.
    Tweens::RewindById("Entry");
    EXPECT_FLOAT_EQ(b.transform().localPosition().x, 0.0f);
    EXPECT_EQ(Tweens::CompleteById("Entry", true), 2);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenScopes, KillWithCompleteSendsTheTweensToTheirEnd) {
    int completes = 0;
    bEntry.OnComplete([&] { ++completes; });
    StepSeconds(0.25f);
    // The move stood at 1 after a quarter second. Completing first takes it to 4 and runs the
    // callback, and only then is the tween gone.
    EXPECT_EQ(Tweens::Kill(b, true), 1);
    EXPECT_FLOAT_EQ(b.transform().localPosition().x, 4.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(bEntry.IsActive());
    // Without completing, the target stays where it was.
    StepSeconds(0.25f);
    const float x = a.transform().localPosition().x;
    // Both tweens on a are killed in mid-move, and another quarter second must not change the
    // position.
    EXPECT_EQ(Tweens::Kill(a), 2);
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, x);
}

TEST_F(TweenScopes, ATweenIsRegisteredUnderItsComponentUnlessTargeted) {
    GameObject& c = world().CreateGameObject("c");
    Tween plain = Tweens::LocalMove(c.transform(), Vector3(1, 0, 0), 1.0f);
    // A tween starts out registered under the transform it moves. Pausing by game object finds
    // nothing then, while pausing by transform finds it.
    EXPECT_EQ(plain.Target(), &c.transform());
    EXPECT_EQ(Tweens::Pause(c), 0);
    EXPECT_EQ(Tweens::Pause(c.transform()), 1);
    EXPECT_TRUE(Tweens::IsTweening(a));
    Tweens::Pause(a);
    // Paused tweens still exist but do not count as tweening.
    EXPECT_FALSE(Tweens::IsTweening(a));
}

TEST_F(TweenScopes, TheIndexesFollowIdChangesKillsAndSlotReuse) {
    // Moving an id away and back leaves the tween listed once, in its new place in the order.
    aEntry.SetId("Other").SetId("Entry");
    const std::vector<Tween> entry = Tweens::TweensById("Entry");
    ASSERT_EQ(entry.size(), 2u);
    // The tween on a was listed first, but changing its id took it out and put it back at the end.
    EXPECT_TRUE(entry[0] == bEntry);
    EXPECT_TRUE(entry[1] == aEntry);
    EXPECT_TRUE(Tweens::TweensById("Other").empty());

    // Many tweens under one id and one target, half of them killed one by one, the rest by id:
    // every live one is reached once, no killed one and no newcomer in a reused slot.
    std::vector<Tween> bulk;
    for (int k = 0; k < 200; ++k) bulk.push_back(Make(b, "bulk"));
    // Kills the even positions, 100 of the 200, which leaves gaps throughout the lists and frees
    // slots for the newcomers.
    for (std::size_t k = 0; k < bulk.size(); k += 2) bulk[k].Kill();
    std::vector<Tween> newcomers;
    for (int k = 0; k < 50; ++k) newcomers.push_back(Make(b, "fresh"));
    EXPECT_EQ(Tweens::TweensById("bulk").size(), 100u);
    EXPECT_EQ(Tweens::TweensOf(b).size(), 151u);  // bEntry, 100 of bulk, 50 newcomers
    EXPECT_EQ(Tweens::KillById("bulk"), 100);
    EXPECT_TRUE(Tweens::TweensById("bulk").empty());
    // These took their places after the kills, so an index entry left over from a dead tween would
    // have let the call by id reach one of them.
    for (const Tween& t : newcomers) EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(Tweens::KillById(b, "fresh"), 50);
    // Of the 151 tweens, 100 went with the first id and 50 with the second, which leaves the
    // original one.
    EXPECT_EQ(Tweens::TweensOf(b).size(), 1u);
    EXPECT_TRUE(bEntry.IsActive());
}

class TweenHandles : public TweenFixture {};

// Kills a tween, fills its slot again and then tries every kind of call through the old handle.
// Controls must report false, reads must give empty values and setters must change nothing.
TEST_F(TweenHandles, AStaleHandleNeverReachesTheTweenReusingItsSlot) {
    Tween old = Tweens::LocalMove(transform, Vector3(4, 0, 0), 1.0f).SetId("old");
    ASSERT_TRUE(old.Kill());
    EXPECT_FALSE(old.IsActive());
    // Killed tweens leave their slots to new ones: many are made, one of them takes the old slot.
    std::vector<Tween> fresh;
    for (int k = 0; k < 8; ++k) fresh.push_back(Tweens::LocalMove(transform, Vector3(1, 0, 0), 1.0f).SetId("new"));
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old.Pause());
    EXPECT_FALSE(old.Kill());
    EXPECT_FALSE(old.Complete());
    EXPECT_EQ(old.Id(), "");
    // Setters still return a handle, so the chain runs through. Had it reached the slot's new
    // owner, the checks below would find the id or the delay of 5 there.
    old.SetId("hijack").SetDelay(5.0f);
    EXPECT_EQ(Tweens::KillById("old"), 0);
    EXPECT_TRUE(Tweens::TweensById("hijack").empty());
    for (const Tween& t : fresh) {
        EXPECT_TRUE(t.IsPlaying());
        EXPECT_EQ(t.Id(), "new");
        EXPECT_FLOAT_EQ(t.Delay(), 0.0f);
        // The slot may be the same, so equality cannot rest on the slot alone.
        EXPECT_FALSE(t == old);
    }
    EXPECT_EQ(Tweens::ActiveCount(), fresh.size());
}

TEST_F(TweenHandles, AnEmptyHandleDoesNothing) {
    Tween none;
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.Play());
    EXPECT_FALSE(none.Restart());
    EXPECT_EQ(none.Target(), nullptr);
    none.SetLoops(3).SetEase(Ease::InBack).OnComplete([] {});
    // The setters above were accepted without effect, so the loop count is still 0 and not 3.
    EXPECT_EQ(none.Loops(), 0);
}

TEST_F(TweenHandles, TheTargetsDeathKillsTheTweenPlayingOrPaused) {
    GameObject& other = world().CreateGameObject("other");
    int kills = 0;
    Tween moving = Tweens::LocalMove(transform, Vector3(4, 0, 0), 1.0f);
    Tween paused = Tweens::Scale(other.transform(), 2.0f, 1.0f);
    moving.OnKill([&] { ++kills; });
    paused.OnKill([&] { ++kills; });
    // A paused tween has to notice the death of its target as well, although it is not moving.
    paused.Pause();
    StepSeconds(0.25f);
    world().Destroy(object);
    world().Destroy(other);
    Step();  // destroyed at the end of this frame
    EXPECT_FALSE(moving.IsActive());
    EXPECT_FALSE(paused.IsActive());
    // The handles must read as inactive already after the first frame, while the kill callbacks
    // are counted only after this one.
    Step();
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    EXPECT_FALSE(moving.Restart());
}

TEST_F(TweenHandles, TheRegisteredTargetsDeathKillsTheTweenWhereItIs) {
    GameObject& owner = world().CreateGameObject("owner");
    // The tween moves one object and is registered under another, so the one that dies here is not
    // the one being moved.
    Tween tween = Tweens::LocalMove(transform, Vector3(4, 0, 0), 1.0f).SetEase(Ease::Linear).SetTarget(owner);
    StepSeconds(0.25f);
    world().Destroy(owner);
    StepSeconds(0.5f);
    EXPECT_FALSE(tween.IsActive());
    // A quarter second puts x at 1. The owner lives to the end of the frame that destroys it,
    // which can add one more step of 4 / 16 = 0.25, hence the tolerance.
    EXPECT_NEAR(X(), 1.0f, 0.25f + 1e-5f);
    const float x = X();
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(X(), x);
}

// Each call to SetTarget replaces the previous registration. When the first object dies, no tween
// may still be listed under it, and the death of the second takes exactly the two registered
// there.
TEST_F(TweenHandles, OnlyTheObjectRegisteredNowAnswersForTheTween) {
    GameObject& first = world().CreateGameObject("first");
    GameObject& second = world().CreateGameObject("second");
    // Registered away and back: the first object's death no longer reaches it.
    Tween back = Tweens::LocalMove(transform, Vector3(4, 0, 0), 1.0f).SetTarget(first).SetTarget(object);
    // Registered from one object to another: only the second one's death kills it, paused or not.
    Tween moved = Tweens::LocalMove(transform, Vector3(0, 4, 0), 1.0f).SetTarget(first).SetTarget(second);
    Tween paused = Tweens::LocalMove(transform, Vector3(0, 0, 4), 1.0f).SetTarget(second);
    paused.Pause();
    world().Destroy(first);
    StepSeconds(0.25f);
    EXPECT_TRUE(back.IsActive());
    EXPECT_TRUE(moved.IsActive());
    EXPECT_TRUE(paused.IsActive());
    world().Destroy(second);
    StepSeconds(0.25f);
    EXPECT_TRUE(back.IsActive());
    EXPECT_FALSE(moved.IsActive());
    EXPECT_FALSE(paused.IsActive());
    // Only the tween registered back under the fixture's own object is left.
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
}

// The victim vanishes in the middle of an update, while another tween still points at its
// transform. That tween has to be found dead before it is advanced, or it would write to a
// destroyed object.
TEST_F(TweenHandles, ATargetDyingInsideACallbackIsNotTouchedAgain) {
    GameObject& victim = world().CreateGameObject("victim");
    bool destroyed = false;
    Tweens::LocalMove(transform, Vector3(4, 0, 0), 1.0f).OnUpdate([&] {
        // The exchange returns the old flag and sets it, so the victim is destroyed in the first
        // update only. Its reference is dangling from then on and must not be used again.
        if (!std::exchange(destroyed, true)) world().DestroyImmediate(victim);
    });
    Tween later = Tweens::LocalMove(victim.transform(), Vector3(4, 0, 0), 1.0f);
    StepSeconds(0.25f);
    EXPECT_FALSE(later.IsActive());
}

class TweenSequences : public TweenFixture {
protected:
    GameObject& other = world().CreateGameObject("other");
    float OtherX() { return other.transform().localPosition().x; }
    // Linear over one second, so a child of a sequence stands at x times the time since its own
    // start.
    Tween Move(engine::Transform& t, float x) {
        return Tweens::LocalMove(t, Vector3(x, 0, 0), 1.0f).SetEase(Ease::Linear);
    }
};

// The first move fills 0 to 1 s and the interval runs to 1.5, where the appended callback sits.
// The second move and the joined scale share 1.5 to 2.5, which gives the duration of 2.5.
TEST_F(TweenSequences, AppendJoinInsertIntervalsAndCallbacks) {
    std::vector<std::string> calls;
    engine::Sequence sequence = Tweens::CreateSequence();
    sequence.Append(Move(transform, 4))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.push_back("after interval"); })
        .Append(Move(other.transform(), 2))
        .Join(Tweens::Scale(other.transform(), 3.0f, 1.0f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, [&] { calls.push_back("at 0.25"); });
    sequence.OnComplete([&] { calls.push_back("complete"); });
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(OtherX(), 0.0f);
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(X(), 4.0f);
    EXPECT_FLOAT_EQ(OtherX(), 0.0f);
    // Now at 2.0 s, half way through the last pair: the move is at 1 of 2 and the scale has gone
    // from 1 to 2 on its way to 3.
    StepSeconds(0.5f);
    EXPECT_NEAR(OtherX(), 1.0f, 1e-5f);
    EXPECT_NEAR(other.transform().localScale().x, 2.0f, 1e-5f);
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(OtherX(), 2.0f);
    // The callback at 0.25 was added last but runs first, because the order follows the timeline
    // and not the calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"at 0.25", "after interval", "complete"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenSequences, KillingASequenceLeavesItsTargetsWhereTheyAre) {
    engine::Sequence sequence = Tweens::CreateSequence();
    Tween first = Move(transform, 4);
    Tween second = Move(other.transform(), 4);
    sequence.Append(first).Join(second);
    StepSeconds(0.5f);
    ASSERT_NEAR(X(), 2.0f, 1e-5f);
    // Killing does not complete, and it takes the nested tweens along with the sequence.
    EXPECT_TRUE(sequence.Kill());
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_NEAR(X(), 2.0f, 1e-5f);
    EXPECT_NEAR(OtherX(), 2.0f, 1e-5f);
    StepSeconds(1.0f);
    EXPECT_NEAR(X(), 2.0f, 1e-5f);
    EXPECT_NEAR(OtherX(), 2.0f, 1e-5f);
}

TEST_F(TweenSequences, NestedTweensAreControlledThroughTheirSequence) {
    engine::Sequence sequence = Tweens::CreateSequence();
    Tween child = Move(transform, 4).SetId("child");
    sequence.Append(child);
    EXPECT_TRUE(child.IsNested());
    // Neither the child's own handle nor a lookup by id or target may stop it, since that would
    // pull it out of step with the timeline.
    EXPECT_FALSE(child.Pause());
    EXPECT_EQ(Tweens::PauseById("child"), 0);
    EXPECT_EQ(Tweens::Pause(transform), 0);
    StepSeconds(0.5f);
    EXPECT_NEAR(X(), 2.0f, 1e-5f);
    // Once started, a sequence takes no more tweens.
    sequence.Append(Move(other.transform(), 1));
    // The late move is ignored, otherwise the duration would have grown to 2.
    EXPECT_FLOAT_EQ(sequence.Duration(), 1.0f);
}

TEST_F(TweenSequences, LoopsReplayTheTimelineAndRestartWithTheDelay) {
    int calls = 0;
    engine::Sequence sequence = Tweens::CreateSequence();
    sequence.Append(Move(transform, 4)).AppendCallback([&] { ++calls; });
    sequence.SetLoops(3).SetAutoKill(false).SetDelay(0.5f);
    // The delay uses up the first half second, so the timeline has run 0.5 s and x is 2.
    StepSeconds(1.0f);
    EXPECT_NEAR(X(), 2.0f, 1e-5f);
    // At 1.75 s the timeline has run 1.25, which is a quarter into the second loop. The callback
    // at the end of the first has fired once.
    StepSeconds(0.75f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);  // the second loop began from the start
    EXPECT_EQ(calls, 1);
    StepSeconds(2.0f);
    EXPECT_TRUE(sequence.IsComplete());
    EXPECT_FLOAT_EQ(X(), 4.0f);
    EXPECT_EQ(calls, 3);
    // Passing true waits out the delay again: x returns to 0 at once, and after 0.75 s only a
    // quarter second has been played.
    EXPECT_TRUE(sequence.Restart(true));
    EXPECT_FLOAT_EQ(X(), 0.0f);
    StepSeconds(0.75f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
}

TEST_F(TweenSequences, YoyoLoopsPlayTheTimelineBack) {
    engine::Sequence sequence = Tweens::CreateSequence();
    sequence.Append(Move(transform, 4)).SetLoops(2, engine::LoopType::Yoyo);
    // One second forward and a quarter back, so x has come down from 4 to 3.
    StepSeconds(1.25f);
    EXPECT_NEAR(X(), 3.0f, 1e-5f);
    // Past the end at 2 s. The backward loop finishes at the start value, and auto-kill then
    // removes the sequence.
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenSequences, ATweenThatDiesInsideASequenceLeavesTheRestRunning) {
    engine::Sequence sequence = Tweens::CreateSequence();
    sequence.Append(Move(other.transform(), 4)).Join(Move(transform, 4));
    StepSeconds(0.25f);
    world().Destroy(other);
    StepSeconds(0.5f);
    EXPECT_TRUE(sequence.IsActive());
    // The surviving move has run 0.75 s without a break, so losing its neighbour neither stopped
    // nor shifted the timeline.
    EXPECT_NEAR(X(), 3.0f, 1e-5f);
}

// A component of a kind the tweening library does not know, reached through hooks as the interface's
// components are.
class Dial : public engine::Component {
public:
    float value = 2.0f;
    std::string label = "xy";
};

// Describes a property as a number of floats with a reader and a writer. Both cast without
// checking, so this hook may only be used on a Dial.
constexpr engine::TweenPropertyHook kDialValue{
    1,
    [](engine::Object& o, float* l) { l[0] = static_cast<Dial&>(o).value; },
    [](engine::Object& o, const float* l) { static_cast<Dial&>(o).value = l[0]; },
};
// Behaves just like the hook above, but is a separate object, for checking that two hooks stay two
// properties.
constexpr engine::TweenPropertyHook kDialOther{
    1,
    [](engine::Object& o, float* l) { l[0] = static_cast<Dial&>(o).value; },
    [](engine::Object& o, const float* l) { static_cast<Dial&>(o).value = l[0]; },
};
// The reader hands out a reference, which works because the string is a member and lives as long
// as the component.
constexpr engine::TweenTextHook kDialLabel{
    [](const engine::Object& o) -> const std::string& { return static_cast<const Dial&>(o).label; },
    [](engine::Object& o, const std::string& text) { static_cast<Dial&>(o).label = text; },
};

using TweenHooks = TweenFixture;

TEST_F(TweenHooks, AHookedPropertyIsReadAtTheStartWrittenEachFrameAndKnowsItsTarget) {
    Dial& dial = object.AddComponent<Dial>();
    Tweens::Hooked(kDialValue, dial, 10.0f, 1.0f).SetEase(Ease::Linear);
    StepSeconds(0.5f);
    EXPECT_NEAR(dial.value, 6.0f, 1e-4f) << "from the value read at the start, 2, half way to 10";
    EXPECT_TRUE(Tweens::IsTweening(dial));
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(dial.value, 10.0f);

    // The hook has one float, so only the x of the punch vector matters. The swing starts from the
    // current value of 10 and has to end there.
    Tween punch = Tweens::HookedPunch(kDialValue, dial, Vector3(3, 0, 0), 0.5f, 4, 1.0f, false);
    StepSeconds(0.25f);
    EXPECT_NE(dial.value, 10.0f) << "the punch swings the value";
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(dial.value, 10.0f) << "and leaves it where it was";
    EXPECT_FALSE(punch.IsActive());

    Tweens::Hooked(kDialValue, dial, 0.0f, 1.0f);
    // Destroys the component alone. Its object lives on, so the tween must be watching the Dial
    // itself.
    world().Destroy(dial);
    Step(2);  // gone at the end of the first frame, its tween killed in the next
    EXPECT_EQ(Tweens::ActiveCount(), 0u) << "a tween whose target died is killed";
}

TEST_F(TweenHooks, EachHookIsOnePropertyOfTheManagerAndATextHookTypesTheString) {
    engine::TweenManager& manager = *Tweens::Manager();
    const engine::TweenProperty value = manager.Hook(kDialValue);
    // Hooked properties are numbered from this value upwards, which keeps them apart from the
    // built-in ones.
    EXPECT_GE(value, engine::TweenProperty::Hooked);
    // Registering the same hook again must find the first entry instead of adding another.
    EXPECT_EQ(manager.Hook(kDialValue), value);
    EXPECT_NE(manager.Hook(kDialOther), value);

    Dial& dial = object.AddComponent<Dial>();
    // Four characters in one second makes two of them at half time. The old text "xy" is no longer
    // than that, so none of it shows after "ab".
    Tweens::HookedText(kDialLabel, dial, "abcd", 1.0f, false, engine::ScrambleMode::None, {}).SetEase(Ease::Linear);
    StepSeconds(0.5f);
    EXPECT_EQ(dial.label, "ab") << "half the characters typed; the old text shows through after them only while it is longer";
    StepSeconds(0.5f);
    EXPECT_EQ(dial.label, "abcd");
}

}  // namespace
}  // namespace tweentest
