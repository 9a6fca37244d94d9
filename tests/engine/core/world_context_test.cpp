// What each world keeps of the once process-wide state: where a static lands with and without a
// world, what a new world starts from, and what stays behind when it ends.
#include "engine/core/world_context.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"

namespace {

using engine::WorldContext;

struct Greeter {
    virtual ~Greeter() = default;
    virtual std::string Hello() const = 0;
};
struct English final : Greeter {
    std::string Hello() const override { return "hello"; }
};

// Making a world also makes its context the current one, so the caller has to hold the pointer for
// as long as the test needs that world.
std::unique_ptr<engine::World> NewWorld() {
    return std::make_unique<engine::World>(std::make_unique<engine::ManualClock>(1.0 / 60.0));
}

// Puts the default context's screen and store back as a fresh process has them.
class WorldContextTest : public ::testing::Test {
protected:
    // The default context lasts for the whole process, so it is reset on both sides of a test;
    // anything left in it would become the starting state of the next test's worlds.
    WorldContextTest() { Reset(); }
    ~WorldContextTest() override { Reset(); }
    static void Reset() {
        WorldContext::Default().screen = {};
        // Use acts on the current context. Worlds are locals of the test body and are gone before
        // the fixture's destructor runs, so this reaches the default one.
        engine::PlayerPrefs::Use(nullptr);
        WorldContext::Default().services.Provide<Greeter>(nullptr);
    }
};

TEST(ServiceLocator, GivesWhatWasProvidedAndSaysWhichTypeIsMissing) {
    engine::ServiceLocator services;
    EXPECT_EQ(services.Find<Greeter>(), nullptr);
    try {
        (void)services.Get<Greeter>();
        FAIL() << "Get found a service nobody provided";
    } catch (const engine::ServiceMissingError& error) {
        // The message spells out the full type name, so renaming Greeter or moving it to another
        // namespace changes this text.
        EXPECT_STREQ(error.what(), "No service is provided for (anonymous namespace)::Greeter");
    }
    auto english = std::make_shared<English>();
    services.Provide<Greeter>(english);
    EXPECT_EQ(services.Find<Greeter>(), english.get());
    EXPECT_EQ(services.Get<Greeter>().Hello(), "hello");
    EXPECT_EQ(services.Shared<Greeter>(), english);
    // The slot is the interface's: the concrete type is not a key.
    EXPECT_EQ(services.Find<English>(), nullptr);
    services.Provide<Greeter>(nullptr);
    EXPECT_EQ(services.Find<Greeter>(), nullptr);
    // Providing null takes the entry out instead of keeping an empty one, so the locator counts as
    // empty again.
    EXPECT_TRUE(services.Empty());
}

// Three kinds of state are followed through one world: the screen size and the services are copied
// at the start, while the preference store is shared until the world chooses another.
TEST_F(WorldContextTest, AWorldStartsFromWhatWasSetWithoutOneAndKeepsItsChangesToItself) {
    engine::Screen::SetSize(800, 600);
    engine::PlayerPrefs::SetInt("before", 1);
    auto greeter = std::make_shared<English>();
    WorldContext::Default().services.Provide<Greeter>(greeter);
    {
        auto world = NewWorld();
        EXPECT_EQ(&WorldContext::Current(), &world->context());
        EXPECT_EQ(engine::Screen::width(), 800);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("before"), 1);
        EXPECT_EQ(WorldContext::Current().services.Find<Greeter>(), greeter.get());

        engine::Screen::SetSize(1920, 1080);
        world->context().services.Provide<Greeter>(nullptr);
        // The store is shared, not copied: a write in the world is in the save.
        engine::PlayerPrefs::SetInt("inside", 2);
        // From here on this world writes to a store of its own. So "inside", set before the
        // switch, is found after the world ends, and "own", set after it, is not.
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        engine::PlayerPrefs::SetInt("own", 3);
    }
    EXPECT_EQ(&WorldContext::Current(), &WorldContext::Default());
    EXPECT_EQ(engine::Screen::width(), 800);
    EXPECT_EQ(engine::Screen::height(), 600);
    EXPECT_EQ(WorldContext::Current().services.Find<Greeter>(), greeter.get());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("inside"), 2);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("own"));
}

TEST_F(WorldContextTest, AWorldMadeInsideAnotherStartsFromThatWorld) {
    auto outer = NewWorld();
    engine::Screen::SetSize(320, 480);
    {
        auto inner = NewWorld();
        EXPECT_EQ(engine::Screen::width(), 320);
        engine::Screen::SetSize(640, 960);
    }
    // Ending the inner world makes the outer one current again, with the 320 it had before the
    // inner one set 640.
    EXPECT_EQ(engine::Screen::width(), 320);
}

TEST_F(WorldContextTest, EachWorldHasItsOwnValueOfAWorldLocal) {
    // Access through the arrow goes to the current context, so the three pushes land in the
    // default, the first world and the second. The in call reads a given context whichever one is
    // current, which is how the first world's value is checked while the second is running.
    static engine::WorldLocal<std::vector<int>> values;
    values->push_back(0);
    auto first = NewWorld();
    EXPECT_TRUE(values->empty()) << "a world's value starts fresh";
    values->push_back(1);
    auto second = NewWorld();
    values->push_back(2);
    EXPECT_EQ(values.in(first->context()), std::vector<int>{1});
    EXPECT_EQ(values.in(second->context()), std::vector<int>{2});
    EXPECT_EQ(values.in(WorldContext::Default()), std::vector<int>{0});
}

TEST_F(WorldContextTest, AWorldValueStartsFromWhatWasSetWithoutAWorldAndKeepsItsWritesToItself) {
    static engine::WorldValue<int> tuned{7};
    EXPECT_EQ(static_cast<int>(tuned), 7);
    tuned = 8;
    auto world = NewWorld();
    EXPECT_EQ(static_cast<int>(tuned), 8);
    tuned = 9;
    // This world is made while the value is 9 in the one around it, yet it starts from the
    // default's 8. The screen size differs here: a nested world takes that from the world around
    // it.
    auto other = NewWorld();
    EXPECT_EQ(static_cast<int>(tuned), 8) << "a world starts from the default's value, not another world's";
    // Worlds end in the reverse order of their making, and each reset hands control back to the
    // context before: first to the world holding 9, then to the default holding 8.
    other.reset();
    EXPECT_EQ(static_cast<int>(tuned), 9);
    world.reset();
    EXPECT_EQ(static_cast<int>(tuned), 8);
}

TEST_F(WorldContextTest, AStaticEventReachesItsWorldsSubscribersAndThoseMadeWithoutAWorld) {
    static engine::WorldEvent<std::string> said;
    std::vector<std::string> everywhere, inFirst, inSecond;
    // Subscribed while no world exists, this handler belongs to the default context and hears
    // every Invoke, whichever world is current.
    engine::Subscription all = said.Subscribe([&](const std::string& s) { everywhere.push_back(s); });
    auto first = NewWorld();
    engine::Subscription one = said.Subscribe([&](const std::string& s) { inFirst.push_back(s); });
    // The count is what an Invoke would reach from here: the first world's own handler and the
    // default's.
    EXPECT_EQ(said.HandlerCount(), 2u);
    said.Invoke("first");
    auto second = NewWorld();
    engine::Subscription two = said.Subscribe([&](const std::string& s) { inSecond.push_back(s); });
    // The second world is current, so its own handler and the default's run; the first world's
    // handler is not called although that world is still alive.
    said.Invoke("second");
    second.reset();
    said.Invoke("first again");
    first.reset();
    // Both worlds have ended, so only the handler made without a world is left to hear this.
    said.Invoke("none");
    EXPECT_EQ(inFirst, (std::vector<std::string>{"first", "first again"}));
    EXPECT_EQ(inSecond, std::vector<std::string>{"second"});
    EXPECT_EQ(everywhere, (std::vector<std::string>{"first", "second", "first again", "none"}));
    // Subscriptions that outlive their world end quietly.
    two.Reset();
    one.Reset();
}

TEST_F(WorldContextTest, ASeededWorldStartsEverySourceFromItsSeed) {
    auto world = NewWorld();
    world->context().random.Seed(42);
    EXPECT_EQ(world->context().random.SourceSeed(), 42u);
    EXPECT_EQ(world->context().random.seed(), std::optional<std::uint64_t>(42));
    // Made while the seeded world is current, this one still has no seed: seeding is not passed on
    // to a nested world.
    auto unseeded = NewWorld();
    EXPECT_FALSE(unseeded->context().random.seed().has_value());
}

TEST_F(WorldContextTest, APlatformHandlerSetInAWorldEndsWithIt) {
    // The counter lives outside the block because the handler holds a reference to it and it is
    // read after the world has ended.
    int inWorld = 0;
    {
        auto world = NewWorld();
        engine::Platform::SetLauncher([&](const std::vector<std::string>&) { ++inWorld; });
        engine::Platform::OpenURL("https://example.org");
    }
    EXPECT_EQ(inWorld, 1);
    // The handler was stored in the world's context only, so the default never held it and nothing
    // can call it once the world is gone.
    EXPECT_FALSE(WorldContext::Default().platform.launcher);
}

}  // namespace
