/*
 * Steps a world by hand, frame by frame, and checks which component hooks run and in what order. A
 * test builds objects whose recorders append one line per hook to a shared journal, steps the
 * world, and compares the lines written since the journal was last taken. Taking the journal after
 * setup drops the waking lines, so that the next comparison holds just the step under test. The
 * tests of how a world ends build a world of their own, because they control when its loop stops
 * and when it is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/quit_signals.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::Component;
using engine::GameObject;

// Records every hook it receives as "<object>:<hook>".
class Recorder : public Component {
public:
    // Recorders share one journal by reference, which is how the lines of different objects come
    // out in the order their hooks ran.
    explicit Recorder(std::vector<std::string>& journal) : journal_(journal) {}
    std::function<void()> onStart;
    std::function<void()> onUpdate;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart();
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        // Written before the callback runs, so the line is there even when the callback throws.
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* hook) { journal_.push_back(gameObject().Name() + ":" + hook); }
    std::vector<std::string>& journal_;
};

class WorldLifecycle : public testsupport::WorldFixture {
protected:
    std::vector<std::string> journal;

    // On an active object, adding the recorder runs Awake and OnEnable before this returns; under
    // an inactive parent nothing runs yet. A null parent makes a root object.
    Recorder& Make(const std::string& name, GameObject* parent = nullptr) {
        return world().CreateGameObject(name, parent).AddComponent<Recorder>(journal);
    }
    // Hands over the lines and leaves the journal empty, so that a comparison covers only what
    // happened since the last take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    // The journal without fixed steps, for tests about the other hooks.
    std::vector<std::string> TakeFrameHooks() {
        // The fixed-step lines are lost here, not kept for later, since Take has already emptied
        // the journal.
        std::vector<std::string> out;
        for (auto& line : Take()) {
            if (line.find(":FixedUpdate") == std::string::npos) out.push_back(line);
        }
        return out;
    }
};

using Journal = std::vector<std::string>;

TEST_F(WorldLifecycle, FirstFrameRunsStartBeforeUpdatesAndFixedStepsFollowScaledTime) {
    clock().SetFrameSeconds(0.05);  // two and a half fixed steps a frame
    Make("a");
    EXPECT_EQ(Take(), (Journal{"a:Awake", "a:OnEnable"}));
    Step();
    // Two and a half steps in 0.05 s make a fixed step 0.02 s long: this frame runs two and
    // carries 0.01 s over.
    EXPECT_EQ(Take(), (Journal{"a:Start", "a:FixedUpdate", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    Step();
    // The 0.01 s carried over and the new 0.05 s make 0.06 s, which is three fixed steps. Start
    // does not come again.
    EXPECT_EQ(Take(), (Journal{"a:FixedUpdate", "a:FixedUpdate", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    // With no scaled time passing, no fixed step falls due, while Update and LateUpdate still run
    // once a frame.
    world().time().timeScale(0.0f);
    Step();
    EXPECT_EQ(Take(), (Journal{"a:Update", "a:LateUpdate"}));
    EXPECT_FLOAT_EQ(world().time().deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(world().time().unscaledDeltaTime(), 0.05f);
}

TEST_F(WorldLifecycle, InactiveObjectWakesOnFirstActivationParentFirst) {
    GameObject& parent = world().CreateGameObject("p");
    parent.SetActive(false);
    Make("p-own", &parent);  // not woken: its parent is inactive
    // Added after the child p-own has its recorder, yet expected first below: waking goes down the
    // tree, not by the order in which components were added.
    parent.AddComponent<Recorder>(journal);
    Make("c", &parent);
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Journal{"p:Awake", "p:OnEnable", "p-own:Awake", "p-own:OnEnable", "c:Awake", "c:OnEnable"}));
}

// Counts, in its enable and disable hooks, the recorders its subtree shows as active.
class SubtreeProbe : public Component {
public:
    // One entry for each time the hook ran, so the sizes also tell how often the probe was
    // switched.
    std::vector<std::size_t> seenOnEnable, seenOnDisable;

protected:
    // Without an argument the search skips inactive objects, so the count shows whether the
    // subtree was already switched when this hook ran.
    void OnEnable() override { seenOnEnable.push_back(gameObject().GetComponentsInChildren<Recorder>().size()); }
    void OnDisable() override { seenOnDisable.push_back(gameObject().GetComponentsInChildren<Recorder>().size()); }
};

TEST_F(WorldLifecycle, TreeSwitchesItsActiveStateBeforeAnyHookRuns) {
    GameObject& parent = world().CreateGameObject("p");
    auto& probe = parent.AddComponent<SubtreeProbe>();
    Make("c", &parent);
    Make("g", world().Find("c"));
    ASSERT_EQ(probe.seenOnEnable, (std::vector<std::size_t>{0})) << "enabled when added, before the children";
    parent.SetActive(false);
    parent.SetActive(true);
    // A parent switched on sees its whole active subtree in its enable hook, and a parent
    // switched off no longer sees it in its disable hook, whichever order the hooks run in.
    EXPECT_EQ(probe.seenOnEnable, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(probe.seenOnDisable, (std::vector<std::size_t>{0}));
}

TEST_F(WorldLifecycle, DeactivationDisablesChildrenFirstAndReactivationDoesNotWakeAgain) {
    Recorder& p = Make("p");
    Make("c1", &p.gameObject());
    Make("c2", &p.gameObject());
    Step();
    Take();
    p.gameObject().SetActive(false);
    // The exact reverse of the enable order checked below: the last child goes first and the
    // parent last.
    EXPECT_EQ(Take(), (Journal{"c2:OnDisable", "c1:OnDisable", "p:OnDisable"}));
    EXPECT_FALSE(world().Find("c1"));
    Step();
    EXPECT_TRUE(Take().empty()) << "inactive objects are not updated";
    p.gameObject().SetActive(true);
    EXPECT_EQ(Take(), (Journal{"p:OnEnable", "c1:OnEnable", "c2:OnEnable"}));
    Step();
    // A second Start would come before the first Update and so stand at the front.
    EXPECT_EQ(TakeFrameHooks().front(), "p:Update") << "Start runs only once";
}

TEST_F(WorldLifecycle, DisabledComponentStartsOnlyWhenEnabled) {
    Recorder& r = Make("a");
    // Awake and OnEnable have already run inside Make; this adds OnDisable, and the Take below
    // drops all three.
    r.enabled(false);
    Take();
    Step(2);
    EXPECT_TRUE(Take().empty());
    r.enabled(true);
    Step();
    // OnEnable is written as soon as the component is enabled, Start only in the next frame. Awake
    // is not repeated.
    EXPECT_EQ(TakeFrameHooks(), (Journal{"a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(WorldLifecycle, DestroyIsDeferredToTheEndOfTheFrameAndChildrenGoFirst) {
    Recorder& p = Make("p");
    Make("c", &p.gameObject());
    // Turns false once its object is destroyed, so it can be asked afterwards, when the plain
    // reference p may no longer be used.
    engine::Ref<GameObject> parentRef(&p.gameObject());
    Step();
    Take();
    p.onUpdate = [&] {
        world().Destroy(p.gameObject());
        EXPECT_TRUE(parentRef) << "still alive until the end of the frame";
    };
    Step();
    // Both objects finish the frame, and c even gets its Update after the destroy was asked for.
    // Then each object is disabled and destroyed in turn, child before parent.
    EXPECT_EQ(TakeFrameHooks(), (Journal{"p:Update", "c:Update", "p:LateUpdate", "c:LateUpdate", "c:OnDisable", "c:OnDestroy",
                               "p:OnDisable", "p:OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_TRUE(world().RootObjects().empty());
}

TEST_F(WorldLifecycle, DelayedDestroyWaitsForScaledTime) {
    Recorder& r = Make("a");
    engine::Ref<GameObject> ref(&r.gameObject());
    world().Destroy(r.gameObject(), 0.5f);
    // At 60 frames a second, 29 frames are 0.483 s and 31 are 0.517 s. Frame 30 falls on the limit
    // itself, where rounding would decide, so it is not checked.
    Step(29);
    EXPECT_TRUE(ref);
    Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(WorldLifecycle, ExceptionLeavingAHookIsLoggedAndTheFrameGoesOn) {
    Recorder& a = Make("a");
    Make("b");
    a.onUpdate = [] { throw std::out_of_range("no such line"); };
    Step();
    auto exceptions = Messages(engine::LogType::Exception);
    // Asserted because the next line indexes the list. One frame with one throwing hook gives one
    // entry.
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0], "std::out_of_range: no such line");
    EXPECT_EQ(Log().back().context, "a");
    Journal frame = Take();
    // Neither the components after the throwing one nor its own later hooks are skipped.
    EXPECT_NE(std::find(frame.begin(), frame.end(), "b:Update"), frame.end());
    EXPECT_NE(std::find(frame.begin(), frame.end(), "a:LateUpdate"), frame.end());
}

TEST_F(WorldLifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    Recorder& a = Make("a");
    Step();
    Take();
    a.onUpdate = [&] {
        a.onUpdate = nullptr;
        Make("late");
    };
    Step();
    // Awake and OnEnable run inside a's Update, at the moment of adding; Start, Update and even
    // this frame's LateUpdate pass the newcomer by.
    EXPECT_EQ(TakeFrameHooks(), (Journal{"a:Update", "late:Awake", "late:OnEnable", "a:LateUpdate"}));
    Step();
    // The late Start comes before a's Update: starting is done for everyone before the first
    // Update of the frame.
    EXPECT_EQ(TakeFrameHooks(), (Journal{"late:Start", "a:Update", "late:Update", "a:LateUpdate", "late:LateUpdate"}));
}

// Only the hook each type has is called, in enable order, while components without it (most of a
// scene's) are passed over; a component keeps its hooks across disabling and enabling.
class OnlyLate : public Component {
public:
    explicit OnlyLate(std::vector<std::string>& journal) : journal_(journal) {}

protected:
    void LateUpdate() override { journal_.push_back(gameObject().Name() + ":LateUpdate"); }

private:
    std::vector<std::string>& journal_;
};
class NoFrameHooks : public Component {};

TEST_F(WorldLifecycle, EachFrameHookReachesTheComponentsThatHaveItInEnableOrder) {
    Make("A");
    GameObject& b = world().CreateGameObject("B");
    b.AddComponent<OnlyLate>(journal);
    // Fifty components stand between B and C in enable order; they must neither show up nor
    // disturb the order of the others.
    for (int i = 0; i < 50; ++i) world().CreateGameObject("Plain").AddComponent<NoFrameHooks>();
    Make("C");
    Step();
    Take();
    // Two frames, because the order must hold from one frame to the next and not just once.
    for (int frame = 0; frame < 2; ++frame) {
        Step();
        EXPECT_EQ(TakeFrameHooks(), (std::vector<std::string>{"A:Update", "C:Update", "A:LateUpdate", "B:LateUpdate",
                                                              "C:LateUpdate"}));
    }
    b.SetActive(false);
    Step();
    EXPECT_EQ(TakeFrameHooks(), (std::vector<std::string>{"A:Update", "C:Update", "A:LateUpdate", "C:LateUpdate"}));
    // Enabled again, it comes after those already enabled.
    b.SetActive(true);
    Step();
    EXPECT_EQ(TakeFrameHooks(), (std::vector<std::string>{"A:Update", "C:Update", "A:LateUpdate", "C:LateUpdate",
                                                          "B:LateUpdate"}));
}

TEST_F(WorldLifecycle, PauseAndQuitReachActiveObjects) {
    Make("a");
    Recorder& hidden = Make("hidden");
    hidden.gameObject().SetActive(false);
    Step();
    Take();
    world().SetApplicationPaused(true);
    world().SetApplicationPaused(false);
    world().Quit();
    // Returns although no frame limit is given, because the quit is already requested. The journal
    // below has no Update, so no further frame runs either.
    world().Run();
    // The object named hidden hears none of the three, as it is inactive.
    EXPECT_EQ(Take(), (Journal{"a:Pause", "a:Resume", "a:Quit"}));
    EXPECT_TRUE(world().QuitRequested());
}

// However a world ends, its active components hear the quit hook once, before anything is
// destroyed: a frame-limited run, a test's world going out of scope, or a quit during the loop.
TEST(WorldEnding, EveryEndSendsTheQuitHookOnceBeforeTeardown) {
    struct Ending {
        const char* name;
        std::function<void(engine::World&)> run;
    };
    const Ending endings[] = {
        {"frame-limited run", [](engine::World& w) { w.Run(3); }},
        {"never stepped", [](engine::World&) {}},
        {"quit during the loop", [](engine::World& w) {
             w.Quit();
             w.Run();
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Declared outside the block that holds the world: the teardown hooks write to it while
        // the world is destroyed, and it is read after that.
        Journal journal;
        {
            engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
            GameObject& parent = world.CreateGameObject("p");
            parent.AddComponent<Recorder>(journal);
            world.CreateGameObject("c", &parent).AddComponent<Recorder>(journal);
            ending.run(world);
        }
        // The endings run different numbers of frames, so only the lines they share are kept;
        // ":OnD" matches both OnDisable and OnDestroy.
        std::erase_if(journal, [](const std::string& line) {
            return line.find(":Quit") == std::string::npos && line.find(":OnD") == std::string::npos;
        });
        // Quit goes parent first and teardown child first. Comparing the whole list also rules out
        // a second quit hook from the destructor after Run has sent one.
        EXPECT_EQ(journal, (Journal{"p:Quit", "c:Quit", "c:OnDisable", "c:OnDestroy", "p:OnDisable", "p:OnDestroy"}));
    }
}

TEST_F(WorldLifecycle, QuitComesBeforeASceneLoadAskedInTheSameFrame) {
    world().scenes().Register("Next", [](engine::World& w) { w.CreateGameObject("built"); });
    Make("old");
    Step();
    Take();
    // Asked for before the quit, and still the quit wins: both wait for the end of the frame, and
    // what counts there is not who asked first.
    world().scenes().LoadScene("Next");
    world().Quit();
    Step();
    EXPECT_EQ(TakeFrameHooks(), (Journal{"old:Update", "old:LateUpdate", "old:Quit"}));
    EXPECT_TRUE(world().Find("old")) << "the world is ending: the load is dropped";
    EXPECT_FALSE(world().Find("built"));
}

// A signal only sets a flag; the loop reads it at the end of the frame and ends the world normally.
TEST(WorldEnding, ATerminationSignalEndsTheLoopThroughTheQuitHook) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Journal journal;
        engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
        world.CreateGameObject("a").AddComponent<Recorder>(journal);
        {
            // Must exist before the signal is raised, or the default action would end the test
            // process. The block ends it before the flag is checked again.
            engine::QuitSignals signals;
            world.Step();
            ASSERT_EQ(std::raise(signal), 0);  // the handler only notes it: the process goes on
            EXPECT_TRUE(engine::QuitSignals::Received());
            // Runs one more frame and then reads the flag. The limit of 100 keeps a missed signal
            // from looping forever.
            world.Run(100);
        }
        EXPECT_FALSE(engine::QuitSignals::Received()) << "the flag goes with the handlers";
        EXPECT_EQ(world.time().frameCount(), 2) << "the frame in which the signal was read is the last";
        EXPECT_TRUE(world.QuitRequested());
        // The world is still alive here, so no teardown lines follow and the hook must have come
        // from Run.
        EXPECT_EQ(journal.back(), "a:Quit");
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:Quit"), 1);
    }
}

TEST_F(WorldLifecycle, FindsComponentsInParentsChildrenAndScene) {
    Recorder& root = Make("root");
    GameObject& mid = world().CreateGameObject("mid", &root.gameObject());
    Recorder& leaf = Make("leaf", &mid);
    Recorder& off = Make("off", &mid);
    off.gameObject().SetActive(false);

    // The search begins at the object itself: leaf finds its own recorder, while mid has none and
    // goes up to root.
    EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), &leaf);
    EXPECT_EQ(mid.GetComponentInParent<Recorder>(), &root);
    // Counts root and leaf; off is inactive and is found only when true is passed.
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 3u);
    EXPECT_EQ(world().FindObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(world().FindObjectsOfType<Recorder>(true).back(), &off);
    // A path is followed name by name from a root object, while a bare name is found at any depth.
    EXPECT_EQ(world().Find("root/mid/leaf"), &leaf.gameObject());
    EXPECT_EQ(world().Find("leaf"), &leaf.gameObject());
    EXPECT_EQ(world().Find("off"), nullptr) << "Find sees active objects only";
}

TEST_F(WorldLifecycle, ReparentingUnderAnInactiveParentDeactivates) {
    GameObject& shelf = world().CreateGameObject("shelf");
    shelf.SetActive(false);
    Recorder& r = Make("r");
    Take();
    r.gameObject().SetParent(&shelf);
    EXPECT_EQ(Take(), (Journal{"r:OnDisable"}));
    // The object's own switch was never touched; it is inactive only through its parent, which is
    // why leaving the shelf enables it again.
    EXPECT_FALSE(r.gameObject().activeInHierarchy());
    r.gameObject().SetParent(nullptr);
    // No Awake here: the object was woken when it was made.
    EXPECT_EQ(Take(), (Journal{"r:OnEnable"}));
}

TEST_F(WorldLifecycle, SceneLoadKeepsOnlySurvivors) {
    world().scenes().Register("Next", [](engine::World& w) { w.CreateGameObject("built"); });
    Recorder& keep = Make("keep");
    world().DontDestroyOnLoad(keep.gameObject());
    Make("drop");
    Step();
    Take();
    // True means that the name is registered and the load is accepted, not that the scene is
    // built.
    EXPECT_TRUE(world().scenes().LoadScene("Next"));
    EXPECT_TRUE(world().Find("drop")) << "the load waits for the end of the frame";
    Step();
    EXPECT_FALSE(world().Find("drop"));
    EXPECT_TRUE(world().Find("keep"));
    EXPECT_TRUE(world().Find("built"));
    EXPECT_EQ(world().scenes().ActiveSceneName(), "Next");
    // An unregistered name is refused at once with false and a logged error, without waiting for a
    // frame.
    EXPECT_FALSE(world().scenes().LoadScene("Missing"));
    EXPECT_EQ(Messages(engine::LogType::Error).back(), "Scene 'Missing' couldn't be loaded because it is not registered");
}

}  // namespace
