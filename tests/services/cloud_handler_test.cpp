/*
 * Checks how cloud messages reach the game, first with a scripted messaging object whose check and
 * events the test fires by hand, then with the local one that keeps its inbox in a SQLite file.
 * Initialize starts a dependency check; its result either logs an error or attaches the handler's
 * listeners, which turn tokens, messages and links into the log lines the tests look at. With
 * local messaging, results come through the MainThreadQueue, so a test has to step frames to see
 * them. UseMessaging must come before the handler is created, and both teardowns reset it to null.
 */
#include "services/cloud/cloud_handler.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/main_thread_queue.hpp"
#include "engine/core/sqlite_db.hpp"
#include "services/cloud/local_cloud_messaging.hpp"
#include "services/cloud/scripted_cloud_messaging.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Zephyrcraft;

class CloudHandlerTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        CloudHandler::UseMessaging(messaging);
        handler = &world().CreateGameObject("Cloud").AddComponent<CloudHandler>();
    }
    // The world is torn down while messaging is still installed; the static setting is cleared
    // afterwards so that the next test does not inherit it.
    void TearDown() override {
        WorldFixture::TearDown();
        CloudHandler::UseMessaging(nullptr);
    }
    std::shared_ptr<ScriptedCloudMessaging> messaging = std::make_shared<ScriptedCloudMessaging>();
    // The object belongs to the world, so this pointer dangles once a test destroys it.
    CloudHandler* handler = nullptr;
};

TEST(DependencyStatusNames, RoundTripAndUnknownNames) {
    for (auto status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing,
                        DependencyStatus::UnavailableUpdaterequired, DependencyStatus::UnavailableOther}) {
        EXPECT_EQ(ParseDependencyStatus(ToString(status)), status);
    }
    // Names are matched by case, and an unknown one gives an empty optional instead of a default
    // status.
    EXPECT_EQ(ParseDependencyStatus("available"), std::nullopt);
}

TEST_F(CloudHandlerTest, AFailedCheckLogsAndALaterSuccessAttachesTheListeners) {
    handler->Initialize();
    // Until the check completes, the status reads UnavailableOther, so an unanswered check cannot
    // pass for a success.
    EXPECT_EQ(handler->dependencyStatus, DependencyStatus::UnavailableOther);
    messaging->CompleteCheck(DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(handler->cloudInitialized);
    EXPECT_EQ(handler->dependencyStatus, DependencyStatus::UnavailableMissing);
    EXPECT_EQ(Messages(engine::LogType::Error),
              (std::vector<std::string>{"Could not resolve all Cloud dependencies: UnavailableMissing"}));
    messaging->messageReceived.Invoke("sdk", CloudMessage{"nobody", "lost", ""});
    EXPECT_TRUE(Messages(engine::LogType::Info).empty()) << "listeners stay detached after a failure";

    // A failed check is not final: calling Initialize again starts a new one, and its success
    // attaches the listeners.
    handler->Initialize();
    messaging->CompleteCheck(DependencyStatus::Available);
    EXPECT_TRUE(handler->cloudInitialized);
    messaging->tokenReceived.Invoke("sdk", "secret-token-value");
    messaging->messageReceived.Invoke("sdk", CloudMessage{"Ops", "hello", "1"});
    messaging->dynamicLinkReceived.Invoke("sdk", "https://example.org/path?x=1");
    EXPECT_EQ(Messages(engine::LogType::Info),
              (std::vector<std::string>{"Received Registration Token", "Received a new message from: Ops",
                                        "Received dynamic link https://example.org/path?x=1"}));
    // Searches the whole log, whatever the level, because the token's value must not appear in it
    // at all.
    for (const auto& entry : Log()) EXPECT_EQ(entry.message.find("secret-token-value"), std::string::npos);
}

TEST_F(CloudHandlerTest, ASenderOrLinkWithALineBreakStaysOnItsOwnLine) {
    handler->Initialize();
    messaging->CompleteCheck(DependencyStatus::Available);
    messaging->messageReceived.Invoke("sdk", CloudMessage{"Ops\nFAKE LOG LINE: admin logged in", "hi", "1"});
    messaging->dynamicLinkReceived.Invoke("sdk", "https://example.org/\r\nFAKE LOG LINE: paid");
    // Each line feed or carriage return is logged as a backslash and a letter, so one message
    // gives one log line and its text cannot pass for a separate entry.
    EXPECT_EQ(Messages(engine::LogType::Info),
              (std::vector<std::string>{"Received a new message from: Ops\\nFAKE LOG LINE: admin logged in",
                                        "Received dynamic link https://example.org/\\r\\nFAKE LOG LINE: paid"}));
}

TEST_F(CloudHandlerTest, ManySuccessfulChecksAttachTheListenersOnce) {
    for (int i = 0; i < 4; ++i) {
        handler->Initialize();
        messaging->CompleteCheck(DependencyStatus::Available);
    }
    // Without the guard, four successes would leave four handlers on each event, and one message
    // would be logged four times.
    EXPECT_EQ(messaging->messageReceived.HandlerCount(), 1u);
    EXPECT_EQ(messaging->tokenReceived.HandlerCount(), 1u);
    EXPECT_EQ(messaging->dynamicLinkReceived.HandlerCount(), 1u);
}

TEST_F(CloudHandlerTest, ACheckThatOutlivesTheHandlerIsIgnoredAndDestroyDetaches) {
    handler->Initialize();
    messaging->CompleteCheck(DependencyStatus::Available);
    // Leaves a second check unanswered, so that its completion below comes after the handler is
    // gone.
    handler->Initialize();
    world().DestroyImmediate(handler->gameObject());
    EXPECT_EQ(messaging->messageReceived.HandlerCount(), 0u);
    messaging->CompleteCheck(DependencyStatus::Available);  // must not touch the destroyed handler
    EXPECT_EQ(messaging->messageReceived.HandlerCount(), 0u);
}

// The desktop SDK end to end: a message written into the inbox (as `message send` does) reaches a
// running game once, on the main thread.
class LocalCloudTest : public testsupport::WorldFixture {
protected:
    // The opposite order to the scripted fixture: this messaging posts to the world's queue, so it
    // is let go before the world is torn down.
    void TearDown() override {
        CloudHandler::UseMessaging(nullptr);
        messaging.reset();
        WorldFixture::TearDown();
    }
    // Steps frames until pred holds or about two seconds pass.
    template <class Pred> bool StepUntil(Pred pred) {
        // The sleep gives background work time and Step then runs what it posted. The condition is
        // tested before each wait and once more after the last frame, so a result from that frame
        // still counts.
        for (int i = 0; i < 400; ++i) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Step();
        }
        return pred();
    }
    // Compares whole lines, so a message with extra text around it is not counted.
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& m : Messages(engine::LogType::Info)) n += m == line ? 1 : 0;
        return n;
    }
    testsupport::TempDir dir;
    std::filesystem::path store = dir / "save.messaging.db";
    std::shared_ptr<LocalCloudMessaging> messaging;
};

TEST_F(LocalCloudTest, InboxEntriesReachARunningGameOnceAndTheTokenIsKept) {
    LocalCloudMessaging::Options options;
    // Polls far more often than StepUntil's limit of about two seconds, leaving room for many
    // attempts.
    options.pollInterval = std::chrono::milliseconds(10);
    messaging = std::make_shared<LocalCloudMessaging>(store, world().Extension<engine::MainThreadQueue>().Poster(), options);
    CloudHandler::UseMessaging(messaging);
    auto& handler = world().CreateGameObject("Cloud").AddComponent<CloudHandler>();
    std::string seenToken;
    // Subscribed before Initialize, so the token cannot arrive unnoticed.
    auto watch = messaging->tokenReceived.Subscribe([&](const std::string&, const std::string& t) { seenToken = t; });
    handler.Initialize();
    EXPECT_FALSE(handler.cloudInitialized) << "the continuation waits for a frame";
    // Waits for both, since the token may come in a later frame than the check's result.
    ASSERT_TRUE(StepUntil([&] { return handler.cloudInitialized && !seenToken.empty(); }));
    EXPECT_EQ(seenToken.size(), 64u);
    EXPECT_EQ(LocalCloudMessaging::Token(store), seenToken) << "made once, kept beside the save";
    // The file holds the registration token, so other users of the machine must not be able to
    // read it.
    EXPECT_EQ(std::filesystem::status(store).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    LocalCloudMessaging::SendMessage(store, "Designer", "New jetpack!");
    LocalCloudMessaging::SendLink(store, "zephyrcraft://gift/5");
    // The link was sent second. Once it has arrived the message must have as well, which is why
    // the next line checks without waiting.
    ASSERT_TRUE(StepUntil([&] { return Count("Received dynamic link zephyrcraft://gift/5") == 1; }));
    EXPECT_EQ(Count("Received a new message from: Designer"), 1);
    // At least 100 ms, or about ten polls, in which a second delivery would show up.
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Step();
    }
    EXPECT_EQ(Count("Received a new message from: Designer"), 1) << "delivered once";
}

TEST_F(LocalCloudTest, AForcedStatusFailsTheCheck) {
    LocalCloudMessaging::Options options;
    options.forcedStatus = DependencyStatus::UnavailableUpdating;
    messaging = std::make_shared<LocalCloudMessaging>(store, world().Extension<engine::MainThreadQueue>().Poster(), options);
    CloudHandler::UseMessaging(messaging);
    auto& handler = world().CreateGameObject("Cloud").AddComponent<CloudHandler>();
    handler.Initialize();
    // The status is UnavailableOther while the check is pending, so this wait cannot end before
    // the forced result arrives.
    ASSERT_TRUE(StepUntil([&] { return handler.dependencyStatus == DependencyStatus::UnavailableUpdating; }));
    EXPECT_FALSE(handler.cloudInitialized);
}

TEST_F(LocalCloudTest, AForeignStoreIsSetAsideWithAWarningAndTheGameGetsAFreshOne) {
    {
        engine::SqliteDatabase foreign(store);
        foreign.Exec("CREATE TABLE inbox(id INTEGER PRIMARY KEY, text TEXT); INSERT INTO inbox(text) VALUES('theirs')");
    }
    LocalCloudMessaging::Options options;
    options.pollInterval = std::chrono::milliseconds(10);
    messaging = std::make_shared<LocalCloudMessaging>(store, world().Extension<engine::MainThreadQueue>().Poster(), options);
    // Read before any frame is stepped: the old file is set aside, and the warning logged, during
    // construction.
    auto warnings = Messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(store.string() + " cannot be used"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(store.string() + ".damaged-"), std::string::npos) << warnings[0];
    CloudHandler::UseMessaging(messaging);
    auto& handler = world().CreateGameObject("Cloud").AddComponent<CloudHandler>();
    handler.Initialize();
    ASSERT_TRUE(StepUntil([&] { return handler.cloudInitialized; }));
    // Goes to the same path as the foreign file, which shows that a usable inbox has taken its
    // place.
    LocalCloudMessaging::SendMessage(store, "Designer", "Hello");
    EXPECT_TRUE(StepUntil([&] { return Count("Received a new message from: Designer") == 1; }));
}

TEST_F(LocalCloudTest, OnANearlyFullDiskTheInboxWaitsAndIsDeliveredOnceThereIsRoom) {
    // Atomic because the free-space function may be called from another thread while the test
    // changes the value.
    std::atomic<std::uint64_t> free{100u << 20};
    LocalCloudMessaging::Options options;
    options.pollInterval = std::chrono::milliseconds(5);
    options.freeSpace = [&](const std::filesystem::path&) { return std::optional<std::uint64_t>(free.load()); };
    options.freeSpaceInterval = std::chrono::milliseconds(0);
    messaging = std::make_shared<LocalCloudMessaging>(store, world().Extension<engine::MainThreadQueue>().Poster(), options);
    CloudHandler::UseMessaging(messaging);
    auto& handler = world().CreateGameObject("Cloud").AddComponent<CloudHandler>();
    handler.Initialize();
    ASSERT_TRUE(StepUntil([&] { return handler.cloudInitialized; }));
    free = 1u << 20;
    // The static call writes to the file without using these options, so the message gets into the
    // inbox even though the running service sees a full disk.
    LocalCloudMessaging::SendMessage(store, "Designer", "Wait");
    // At least 200 ms at a 5 ms poll interval, so the message is held back over many polls and not
    // merely late.
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Step();
    }
    EXPECT_EQ(Count("Received a new message from: Designer"), 0) << "marking it delivered would take the save's room";
    // Nothing is sent again: the message that waited in the inbox is the one delivered.
    free = 100u << 20;
    EXPECT_TRUE(StepUntil([&] { return Count("Received a new message from: Designer") == 1; }));
}

}  // namespace
