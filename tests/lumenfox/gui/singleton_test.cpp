/*
 * Checks the life of a singleton component: made on first request, found if already placed,
 * refused when doubled, gone after quit and renewed in a new world. Instance() takes no argument
 * and works on the current world, so the order of creating, stepping, quitting and ending worlds
 * decides its answer. Destruction and quitting are checked after a step. Since the state is static
 * per type, the probe types keep the tests from disturbing one another.
 */
#include "lumenfox/gui/singleton.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/world_fixture.hpp"

namespace {

// Each test uses its own singleton types: the instance and the quit flag live for the process.
namespace probe {
class GameManager : public Lumenfox::Singleton<GameManager> {
public:
    int awakeCount = 0;

protected:
    void Awake() override {
        // The base call comes first because it settles whether this component is a duplicate.
        // Asking before it would count a duplicate as awake.
        Singleton::Awake();
        if (!IsDuplicate()) ++awakeCount;
    }
};
class Duplicated : public Lumenfox::Singleton<Duplicated> {};
class Quitting : public Lumenfox::Singleton<Quitting> {};
class Persistent : public Lumenfox::Singleton<Persistent> {};
class Other : public Lumenfox::Singleton<Other> {};
class NeverMade : public Lumenfox::Singleton<NeverMade> {};
class TornDown : public Lumenfox::Singleton<TornDown> {};
class Restarted : public Lumenfox::Singleton<Restarted> {};
}  // namespace probe

class SingletonTest : public testsupport::WorldFixture {};

TEST_F(SingletonTest, InstanceMakesOneObjectNamedAfterTheTypeAndKeepsAnsweringIt) {
    probe::GameManager* first = probe::GameManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().Name(), "GameManager");
    EXPECT_EQ(first->gameObject().GetComponents<probe::GameManager>().size(), 1u);
    // One wake-up and one component: creating through Instance() must not add the component twice.
    EXPECT_EQ(first->awakeCount, 1);
    EXPECT_EQ(probe::GameManager::Instance(), first);
    EXPECT_EQ(world().FindObjectsOfType<probe::GameManager>().size(), 1u);
    // The ordinary path is silent, unlike a duplicate or a component that wakes after quitting.
    EXPECT_TRUE(Messages(engine::LogType::Info).empty());
}

TEST_F(SingletonTest, InstanceFindsAnExistingComponentBeforeCreatingOne) {
    auto& placed = world().CreateGameObject("Scene manager").AddComponent<probe::Other>();
    EXPECT_EQ(probe::Other::Instance(), &placed);
    EXPECT_EQ(world().FindObjectsOfType<probe::Other>().size(), 1u);
}

TEST_F(SingletonTest, ASecondComponentLogsAndDestroysItsOwnObject) {
    auto& first = world().CreateGameObject("A").AddComponent<probe::Duplicated>();
    engine::GameObject& second = world().CreateGameObject("B");
    second.AddComponent<probe::Duplicated>();
    // A reference that turns false once the object is destroyed, so it can be tested after the
    // step where a plain pointer would dangle.
    engine::Ref<engine::GameObject> secondRef(&second);
    Step();
    // The whole object "B" goes, not just the surplus component, so nothing else should be kept on
    // it.
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(probe::Duplicated::Instance(), &first);
    EXPECT_EQ(world().FindObjectsOfType<probe::Duplicated>().size(), 1u);
    EXPECT_EQ(Messages(engine::LogType::Info), std::vector<std::string>{"Duplicated already exists!..."});
}

TEST_F(SingletonTest, AfterTheDestroyedInstanceGoesANewOneIsMade) {
    probe::Other* first = probe::Other::Instance();
    ASSERT_NE(first, nullptr);
    // Ids, not addresses: the new component may well reuse the old one's memory.
    const auto firstComponent = first->InstanceId();
    const auto firstObject = first->gameObject().InstanceId();
    // Renamed so that the name "Other" below can come only from a newly made object.
    first->gameObject().name("Renamed");
    world().Destroy(first->gameObject());
    Step();
    probe::Other* second = probe::Other::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->InstanceId(), firstComponent);
    EXPECT_NE(second->gameObject().InstanceId(), firstObject);
    EXPECT_EQ(second->gameObject().Name(), "Other");
    EXPECT_EQ(world().FindObjectsOfType<probe::Other>().size(), 1u);
}

TEST_F(SingletonTest, AfterQuitTheInstanceIsNoneAndNothingIsCreated) {
    // The instance has to exist before the quit, since it is what hears the quit hook and sets the
    // flag for its type.
    ASSERT_NE(probe::Quitting::Instance(), nullptr);
    world().Quit();
    Step();
    EXPECT_TRUE(probe::Quitting::IsQuiting());
    EXPECT_EQ(probe::Quitting::Instance(), nullptr);
    // Counted rather than assumed, so the check below does not depend on whether the old component
    // is still there.
    std::size_t before = world().FindObjectsOfType<probe::Quitting>().size();
    // A component woken after quitting cannot find an instance: it logs that it takes the place.
    world().CreateGameObject("Late").AddComponent<probe::Quitting>();
    // The late component stays in the world, as the count shows, yet Instance() goes on answering
    // none once the flag is set.
    EXPECT_EQ(probe::Quitting::Instance(), nullptr);
    EXPECT_EQ(world().FindObjectsOfType<probe::Quitting>().size(), before + 1);
    EXPECT_EQ(Messages(engine::LogType::Info),
              (std::vector<std::string>{"Quitting Instance Missing. Creating new Instance of Quitting.",
                                        "Quitting Instance created successfully!:)."}));
    // The flag belongs to that type alone.
    EXPECT_FALSE(probe::Other::IsQuiting());
}

// Reads a singleton's instance from its destroy hook, as a component torn down with the world may.
template <class T>
class ReadsInstanceWhenDestroyed : public engine::Component {
public:
    // Keeps a reference to the caller's flag and writes to it while the world is torn down, so the
    // flag must outlive the world.
    explicit ReadsInstanceWhenDestroyed(bool& sawOne) : sawOne_(sawOne) {}

protected:
    void OnDestroy() override { sawOne_ = T::Instance() != nullptr; }

private:
    bool& sawOne_;
};

TEST(SingletonTeardownTest, AnEndingWorldNeverCreatesAnInstance) {
    // Both start as true, so the test also fails if a destroy hook does not run at all.
    bool sawNever = true;
    bool sawQuit = true;
    {
        engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
        // Gives this type an instance in the world about to end, whereas NeverMade is never asked
        // for one before the teardown.
        ASSERT_NE(probe::TornDown::Instance(), nullptr);
        // Destroyed after the instance (teardown goes newest first): one type with an instance
        // that heard the quit hook, one type that never had one.
        world.CreateGameObject("reader").AddComponent<ReadsInstanceWhenDestroyed<probe::NeverMade>>(sawNever);
        world.CreateGameObject("reader").AddComponent<ReadsInstanceWhenDestroyed<probe::TornDown>>(sawQuit);
        world.Step();
    }
    EXPECT_FALSE(sawNever);
    EXPECT_FALSE(sawQuit);
}

TEST(SingletonTeardownTest, AQuitEndsTheInstanceForItsWorldOnly) {
    {
        engine::World first(std::make_unique<engine::ManualClock>(1.0 / 60.0));
        ASSERT_NE(probe::Restarted::Instance(), nullptr);
        first.Quit();
        // The flag is read after this step, by which time the quit has reached the instance.
        first.Step();
        EXPECT_TRUE(probe::Restarted::IsQuiting());
        EXPECT_EQ(probe::Restarted::Instance(), nullptr);
    }
    // The next run of the game (a new world) has its own instance again.
    engine::World second(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    // Read before Instance() is called, so the flag must be clear for the new world without anyone
    // asking for an instance first.
    EXPECT_FALSE(probe::Restarted::IsQuiting());
    probe::Restarted* again = probe::Restarted::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject().Name(), "Restarted");
}

TEST_F(SingletonTest, OnlyAPersistentInstanceSurvivesASceneLoad) {
    // The scene builds nothing, so what is found after the load survived from before it.
    world().scenes().Register("Empty", [](engine::World&) {});
    engine::GameObject& keptObject = world().CreateGameObject("Kept");
    // Inactive while it is set up, so that the component wakes only after IsPersistent is set.
    keptObject.SetActive(false);
    auto& kept = keptObject.AddComponent<probe::Persistent>();
    kept.IsPersistent(true);
    keptObject.SetActive(true);
    engine::Ref<engine::GameObject> keptRef(&keptObject);
    // Made on request and left at the default, as the counterpart that the load must remove.
    engine::Ref<engine::GameObject> goneRef(&probe::Other::Instance()->gameObject());

    ASSERT_TRUE(world().scenes().LoadSceneNow("Empty"));
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(probe::Persistent::Instance(), &kept);
}

}  // namespace
