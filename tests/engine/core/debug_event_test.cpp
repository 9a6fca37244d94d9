/*
 * Checks the log, the event type, object references and text resources in small separate tests.
 * The log tests use a fixture that captures entries, while the others build what they need
 * locally. A common thread is lifetime: listeners and handlers that remove themselves or others
 * during a call, handles that outlive their event, and references that outlive their object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/resources.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

class DebugLog : public testsupport::WorldFixture {};

TEST_F(DebugLog, ListenersReceiveEveryTypeWithTheContextName) {
    auto& object = world().CreateGameObject("Player");
    engine::Debug::Log("plain");
    engine::Debug::LogWarning("careful", &object);
    engine::Debug::LogError("broken");
    engine::Debug::LogException(std::invalid_argument("bad"), &object);
    ASSERT_EQ(Log().size(), 4u);
    EXPECT_EQ(Log()[0].type, engine::LogType::Info);
    EXPECT_EQ(Log()[1].context, "Player");
    EXPECT_EQ(Log()[2].type, engine::LogType::Error);
    // Exceptions are logged with the type name in front of their text.
    EXPECT_EQ(Log()[3].message, "std::invalid_argument: bad");
}

TEST_F(DebugLog, AListenerMayRemoveItselfWhileBeingCalled) {
    int calls = 0;
    engine::Debug::ListenerId id = 0;
    // The id is known only after AddListener returns, so the lambda captures the variable by
    // reference and reads it when the first entry arrives.
    id = engine::Debug::AddListener([&](const engine::LogEntry&) {
        ++calls;
        engine::Debug::RemoveListener(id);
    });
    engine::Debug::Log("one");
    engine::Debug::Log("two");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Log().size(), 2u) << "the fixture's own capture still hears both";
}

TEST(Events, SubscriptionsEndWithTheirHandleAndChangesDuringARaiseAreSafe) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    // Declared before the first handler so that its lambda can refer to it; the handle is filled
    // in below.
    engine::Subscription second;
    engine::Subscription first = event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.Reset();  // removes a later handler before it runs
    });
    second = event.Subscribe([&](int v) { calls.push_back("second " + std::to_string(v)); });
    {
        engine::Subscription scoped = event.Subscribe([&](int) { calls.push_back("scoped"); });
        event.Invoke(1);
    }
    event.Invoke(2);
    // In the first raise "second" is removed before its turn, while "scoped" behind it still runs.
    // The inner block then drops "scoped", leaving one handler for the second raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "scoped", "first 2"}));
    EXPECT_EQ(event.HandlerCount(), 1u);
}

TEST(Events, ASubscriptionMayOutliveItsEvent) {
    engine::Subscription keep;
    {
        engine::Event<> event;
        keep = event.Subscribe([] {});
    }
    keep.Reset();  // must not touch the dead event
    EXPECT_FALSE(keep.Active());
}

TEST(Refs, ReadNullOnceTheObjectIsDestroyed) {
    engine::Ref<engine::GameObject> ref;
    {
        engine::World world(std::make_unique<engine::ManualClock>());
        auto& object = world.CreateGameObject("gone");
        ref = &object;
        EXPECT_EQ(ref->Name(), "gone");
        world.Destroy(object);
        // Destroy only marks the object; the reference keeps reading it until the next Step
        // carries the removal out.
        EXPECT_TRUE(ref);
        world.Step();
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST(TextResources, FindsShippedAssetsByNameAndRefusesPathsOutside) {
    auto tuning = engine::Resources::LoadText("TuningValues");
    ASSERT_TRUE(tuning.has_value());
    EXPECT_EQ(tuning->Name(), "TuningValues");
    EXPECT_NE(tuning->Text().find("VALUE"), std::string::npos);
    // A missing name and a refused path both give an empty result rather than an exception.
    EXPECT_FALSE(engine::Resources::LoadText("NoSuchResource"));
    EXPECT_FALSE(engine::Resources::LoadText("../CMakeLists.txt"));
    EXPECT_FALSE(engine::Resources::LoadText("/etc/passwd"));
    EXPECT_FALSE(engine::Resources::LoadText(""));
}

}  // namespace
