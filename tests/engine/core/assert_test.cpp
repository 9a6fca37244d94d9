/*
 * Checks that a broken engine contract reaches the installed assert handler with the right
 * message, and that correct use reaches none. Most of the work goes through one helper, which
 * installs a handler that notes the message and throws, so the offending call is cut short before
 * it does harm. A table of misuses is run through it, then a series of proper calls. The remaining
 * tests cover nesting of handlers, the text of a failure, and the abort that follows when no
 * handler is installed.
 */
#include "engine/core/assert.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/ui_draw_list.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// What the recording handler throws, so that the failing call goes no further.
struct Tripped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Steps its own world from its update: a frame inside a frame.
class Stepper : public engine::Component {
protected:
    void Update() override { world().Step(); }
};

// Adds nothing to the base; it is a component that may be added without breaking a contract.
class Plain : public engine::Component {};

class ContractChecks : public testsupport::WorldFixture {
protected:
    // Skipping here keeps the test bodies from running; with the checks off, the misuses would
    // really be carried out.
    void SetUp() override {
        if (!engine::kAssertsOn) GTEST_SKIP() << "this build does not check its contracts (ZC_ASSERTS)";
    }

    // Runs a call with a handler that records each failed check and throws; answers the messages.
    std::vector<std::string> Failures(const std::function<void()>& call) {
        std::vector<std::string> failures;
        // The message is stored before the throw, so it is kept even when something in between,
        // such as the world's frame, swallows the exception. The handler is in force until this
        // function returns.
        engine::ScopedAssertHandler handler([&](const engine::AssertFailure& failure) {
            failures.push_back(std::string(failure.message));
            throw Tripped(engine::Describe(failure));
        });
        // Catches the handler's own exception and no other, so an unrelated one still fails the
        // test.
        try {
            call();
        } catch (const Tripped&) {
        }
        return failures;
    }

    // An object that is gone once the frame ends.
    engine::Ref<engine::GameObject> Gone() {
        // The reference is taken while the object lives. Destroy takes effect when the frame ends,
        // hence the step before the reference is handed back.
        engine::Ref<engine::GameObject> ref(&world().CreateGameObject("gone"));
        world().Destroy(*ref.Get());
        Step();
        return ref;
    }

    // A second world with its own clock, whose objects are the strangers in the ownership cases.
    engine::World other_{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
};

TEST_F(ContractChecks, EachMisuseReachesTheHandlerWithItsContract) {
    struct Case {
        const char* misuse;
        std::function<void()> call;
        const char* contract;
    };
    const char* const kDeadRef = "dereferenced a Ref whose object is gone or was never set";
    const std::vector<Case> cases = {
        {"-> on an empty Ref", [] { engine::Ref<engine::GameObject>()->Name(); }, kDeadRef},
        {"* on an empty Ref", [] { (*engine::Ref<engine::GameObject>()).Name(); }, kDeadRef},
        {"-> on a Ref whose object was destroyed", [this] { Gone()->Name(); }, kDeadRef},
        {"* on a Ref whose object was destroyed", [this] { (*Gone()).Name(); }, kDeadRef},
        {"a UiBuffer read past its end",
         [] {
             // The buffer is filled and cleared first, so index 0 once held an element: the check
             // has to go by the current size, not by what was ever stored.
             engine::UiBuffer<int> buffer;
             buffer.push_back(1);
             buffer.clear();
             static_cast<void>(buffer[0]);
         },
         "UiBuffer index past its end"},
        {"back of an empty UiBuffer", [] { static_cast<void>(engine::UiBuffer<int>().back()); },
         "UiBuffer::back of an empty buffer"},
        {"Destroy of another world's object",
         [this] { world().Destroy(other_.CreateGameObject("stranger")); },
         "World::Destroy of an object another world owns"},
        {"Destroy of another world's component",
         [this] {
             // The cast selects the overload for components; the transform serves because a new
             // object already has one.
             world().Destroy(static_cast<engine::Component&>(other_.CreateGameObject("stranger").transform()));
         },
         "World::Destroy of a component another world owns"},
        {"DestroyImmediate of another world's object",
         [this] { world().DestroyImmediate(other_.CreateGameObject("stranger")); },
         "World::DestroyImmediate of an object another world owns"},
        {"a second Transform added to an object",
         [this] { world().CreateGameObject("twice").AddComponent<engine::Transform>(); },
         "GameObject::AddComponent of a second Transform"},
        {"Step called from a hook of the world's own frame",
         [this] {
             auto& stepper = world().CreateGameObject("stepper");
             stepper.AddComponent<Stepper>();
             Step();  // the world contains what the handler throws in the hook
             // Removed at once, because the stepper would break the contract again in any later
             // frame of this world.
             world().DestroyImmediate(stepper);
         },
         "World::Step called from inside its own frame"},
        {"SetParent to an object of another world",
         [this] {
             world().CreateGameObject("child").SetParent(&other_.CreateGameObject("stranger"), true);
         },
         "GameObject::SetParent to an object of another world"},
    };
    for (const Case& c : cases) {
        // Compares the whole list, so a misuse that goes unnoticed fails as surely as one with the
        // wrong message or with more than one.
        EXPECT_EQ(Failures(c.call), std::vector<std::string>{c.contract}) << c.misuse;
    }
}

TEST_F(ContractChecks, KeptContractsReachNoHandler) {
    auto& object = world().CreateGameObject("here");
    engine::Ref<engine::GameObject> ref(&object);
    engine::UiBuffer<int> buffer;
    buffer.push_back(7);
    auto& child = world().CreateGameObject("child");
    // The expectations inside check the results of the proper calls, while the outer one checks
    // that no message was recorded. Objects and buffer are set up beforehand, outside the
    // recording handler.
    EXPECT_TRUE(Failures([&] {
                    EXPECT_EQ(ref->Name(), "here");
                    EXPECT_EQ(&*ref, &object);
                    EXPECT_EQ(buffer[0], 7);
                    EXPECT_EQ(buffer.back(), 7);
                    child.SetParent(&object, true);
                    object.AddComponent<Plain>();
                    Step();
                    world().Destroy(child);
                    EXPECT_EQ(engine::Ref<engine::GameObject>().Get(), nullptr) << "Get answers null unchecked";
                }).empty());
}

// These handlers record without throwing, so execution goes on after each failed check and the
// test can look at both lists. While the inner one is in force the outer hears nothing; leaving
// the block puts the outer back.
TEST_F(ContractChecks, AScopedHandlerGivesTheOneBeforeItBackAndTheFailureSaysWhereAndWhat) {
    std::vector<std::string> outer;
    engine::ScopedAssertHandler outerHandler([&](const engine::AssertFailure& f) { outer.push_back(engine::Describe(f)); });
    {
        std::vector<std::string> inner;
        engine::ScopedAssertHandler innerHandler([&](const engine::AssertFailure& f) { inner.push_back(engine::Describe(f)); });
        ZC_ASSERT(1 + 1 == 3, "arithmetic holds");
        EXPECT_EQ(inner.size(), 1u);
        EXPECT_TRUE(outer.empty());
    }
    // The failing check must stay on the very next line, since its line number is computed here;
    // anything put between the two breaks the expected text below.
    const int line = __LINE__ + 1;
    ZC_ASSERT(1 + 1 == 3, "arithmetic holds");
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0], "Assertion failed: 1 + 1 == 3 (arithmetic holds) at " __FILE__ ":" + std::to_string(line));
}

using ContractChecksDeathTest = ContractChecks;

// The alias keeps the fixture, with its skip, and gives the suite a name ending in DeathTest,
// which GoogleTest runs ahead of the other suites. The threadsafe style starts the test binary
// afresh for the dying child instead of merely forking.
TEST_F(ContractChecksDeathTest, WithoutAHandlerAFailedCheckLogsItAndAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, so the parentheses are escaped, and the directory
    // before the header's name is left open.
    EXPECT_DEATH(engine::Ref<engine::GameObject>()->Name(),
                 "Assertion failed: object \\(dereferenced a Ref whose object is gone or was never set\\) at .*object.hpp");
}

}  // namespace
