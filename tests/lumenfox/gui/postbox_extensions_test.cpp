/*
 * Checks that a posted event reaches the receivers registered for both its identifier and its
 * exact payload types, and that the log and the dialog helpers follow from those posts. One
 * recorder implements three receiver families and writes what it hears into a single list, so a
 * test can compare order and family at once. Registrations are made and removed per family, so
 * each family needs its own matching removal. The logging switch is static and outlives a test,
 * which is why the fixture saves and restores it.
 */
#include "lumenfox/gui/postbox_extensions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lumenfox/gui/error_dialog_extensions.hpp"
#include "lumenfox/gui/loading_dialog_extensions.hpp"
#include "lumenfox/gui/yes_no_dialog_extensions.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::Events;
using Lumenfox::PostboxExtensions;

// Records every message that reaches it, in all three families.
class Recorder : public engine::MessageReceiver<>,
                 public engine::MessageReceiver<std::string>,
                 public engine::MessageReceiver<int, std::string> {
public:
    // One list for the three families: "5" is a plain message, "5 Menu" carries text and "6 7 ann"
    // carries a number and text.
    std::vector<std::string> heard;
    void OnMessageReceived(int id) override { heard.push_back(std::to_string(id)); }
    void OnMessageReceived(int id, const std::string& text) override {
        heard.push_back(std::to_string(id) + " " + text);
    }
    void OnMessageReceived(int id, const int& number, const std::string& text) override {
        heard.push_back(std::to_string(id) + " " + std::to_string(number) + " " + text);
    }
};

class PostboxTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        // The old value must be read before the switch is turned on, or TearDown would restore the
        // wrong one.
        logWas_ = PostboxExtensions::LogPosts();
        PostboxExtensions::LogPosts(true);
    }
    void TearDown() override {
        PostboxExtensions::LogPosts(logWas_);
        WorldFixture::TearDown();
    }

    // The base fixture is constructed before this member, so world() can already be used in its
    // initializer.
    engine::GameObject& sender = world().CreateGameObject("Sender");
    Recorder recorder;

private:
    bool logWas_ = false;
};

TEST_F(PostboxTest, ReceiversHearOnlyTheIdentifiersAndFamilyTheyObserve) {
    PostboxExtensions::Observe(sender, recorder, {Events::ShowScreen, Events::Login});
    PostboxExtensions::AddObserver<std::string>(sender, recorder, {Events::ShowScreen});
    PostboxExtensions::AddObserver<int, std::string>(sender, recorder, {Events::Login});

    PostboxExtensions::PostMessage(sender, Events::ShowScreen);
    PostboxExtensions::PostMessage(sender, Events::ShowYesNoDialog);
    PostboxExtensions::Post(sender, Events::ShowScreen, std::string("Menu"));
    PostboxExtensions::Post(sender, Events::Login, 7, std::string("ann"));
    // Same identifier, another payload type: a different table.
    PostboxExtensions::Post(sender, Events::ShowScreen, 3);
    // Of five posts three are heard. ShowYesNoDialog has no observer, and the post with the number
    // 3 finds none because the recorder observes ShowScreen only as a plain message and with a
    // string.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"5", "5 Menu", "6 7 ann"}));

    recorder.heard.clear();
    // Takes ShowScreen out of the plain family and leaves Login there. The next two calls empty
    // the string family and the number-and-string family, so of the four posts below only the
    // plain Login gets through, as "6".
    PostboxExtensions::StopObserving(sender, recorder, {Events::ShowScreen});
    PostboxExtensions::RemoveObserver<std::string>(sender, recorder, {Events::ShowScreen});
    PostboxExtensions::RemoveObserver<int, std::string>(sender, recorder, {Events::Login});
    PostboxExtensions::PostMessage(sender, Events::ShowScreen);
    PostboxExtensions::PostMessage(sender, Events::Login);
    PostboxExtensions::Post(sender, Events::ShowScreen, std::string("Menu"));
    PostboxExtensions::Post(sender, Events::Login, 7, std::string("ann"));
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"6"});
    PostboxExtensions::StopObserving(sender, recorder, {Events::Login});
}

TEST_F(PostboxTest, PostsAreLoggedWithTheMemberNameAndPayloadTexts) {
    // Nothing observes these events: a post is logged whether or not a receiver exists.
    PostboxExtensions::PostMessage(sender, Events::ShowLoadingScreen);
    PostboxExtensions::Post(sender, Events::ShowScreen, std::string("MainMenu"));
    PostboxExtensions::Post(sender, Events::Login, 42, std::string("token"));
    PostboxExtensions::Post(sender, Events::ShowScreen, true);
    PostboxExtensions::Post(sender, Events::ShowScreen, 2.5);
    // The wording depends on the payload count: none, "with payload" for one, "with payloads" and
    // a comma for two. A bool is written as True, not as 1, and 2.5 without trailing zeros.
    EXPECT_EQ(Messages(engine::LogType::Info),
              (std::vector<std::string>{"[PB] Posting event: ShowLoadingScreen",
                                        "[PB] Posting event: ShowScreen with payload MainMenu",
                                        "[PB] Posting event: Login with payloads 42, token",
                                        "[PB] Posting event: ShowScreen with payload True",
                                        "[PB] Posting event: ShowScreen with payload 2.5"}));
}

TEST_F(PostboxTest, PostsAreSilentWhenLoggingIsOff) {
    PostboxExtensions::LogPosts(false);
    PostboxExtensions::Observe(sender, recorder, {Events::Login});
    PostboxExtensions::PostMessage(sender, Events::Login);
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"6"});
    // Delivery does not depend on the switch: the receiver heard the post although the log stayed
    // empty.
    EXPECT_TRUE(Log().empty());
    PostboxExtensions::StopObserving(sender, recorder, {Events::Login});
}

TEST_F(PostboxTest, ADestroyedReceiverIsNeverCalled) {
    auto gone = std::make_unique<Recorder>();
    PostboxExtensions::Observe(sender, *gone, {Events::ShowScreen});
    // Destroyed while still registered, with no StopObserving before it.
    gone.reset();
    PostboxExtensions::PostMessage(sender, Events::ShowScreen);
    // Zero receivers means that the registration itself is gone, so no dangling pointer is left
    // for a later post.
    EXPECT_EQ(engine::MessageBus::Default().ReceiverCount<>(static_cast<int>(Events::ShowScreen)), 0u);
}

TEST_F(PostboxTest, LoadingAndErrorDialogsPostOnlyTheLoadingScreenIdentifiers) {
    // The yes/no and ok/cancel identifiers are observed as well, so that a post of either would
    // show up in the list and fail the comparison.
    PostboxExtensions::Observe(sender, recorder, {Events::ShowLoadingScreen, Events::HideLoadingScreen,
                                                  Events::ShowYesNoDialog, Events::ShowOkCancelDialog});
    PostboxExtensions::AddObserver<std::string>(sender, recorder,
                                                {Events::ShowLoadingScreen, Events::ShowYesNoDialog});
    int dismissed = 0;
    // Shared by the dialogs as their callback. The count has to stay at zero, since showing a
    // dialog must not answer it.
    auto dismiss = [&] { ++dismissed; };

    Lumenfox::LoadingDialogExtensions::ShowLoadingScreen(sender);
    Lumenfox::LoadingDialogExtensions::ShowLoadingScreen(sender, "Connecting");
    Lumenfox::LoadingDialogExtensions::HideLoadingScreen(sender);
    Lumenfox::ErrorDialogExtensions::ShowErrorDialog(sender, "boom", dismiss);
    Lumenfox::ErrorDialogExtensions::ShowErrorDialog(sender, "Title", "boom", dismiss);
    Lumenfox::ErrorDialogExtensions::ShowNotificationDialog(sender, "note", dismiss);
    Lumenfox::ErrorDialogExtensions::ShowNotificationDialog(sender, "Title", "note", dismiss);
    Lumenfox::YesNoDialogExtensions::ShowYesNoDialog(sender, "sure?", dismiss, dismiss);
    Lumenfox::YesNoDialogExtensions::ShowYesNoDialog(sender, "Title", "sure?", dismiss, dismiss);
    Lumenfox::YesNoDialogExtensions::ShowOkCancelDialog(sender, "ok?", dismiss, dismiss);
    Lumenfox::YesNoDialogExtensions::ShowOkCancelDialog(sender, "Title", "ok?", dismiss, dismiss);

    // Showing gives "1" and, with a text, "1 Connecting"; hiding gives the first "2". The four
    // error and notification calls add one "2" each, as they hide the loading screen, and the four
    // question dialogs add nothing.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"1", "1 Connecting", "2", "2", "2", "2", "2"}));
    EXPECT_EQ(dismissed, 0);
    PostboxExtensions::StopObserving(sender, recorder, {Events::ShowLoadingScreen, Events::HideLoadingScreen,
                                                        Events::ShowYesNoDialog, Events::ShowOkCancelDialog});
    PostboxExtensions::RemoveObserver<std::string>(sender, recorder,
                                                   {Events::ShowLoadingScreen, Events::ShowYesNoDialog});
}

TEST(EventsTest, IdentifiersKeepTheirValuesAndNames) {
    // The numbers are pinned because the message bus works with plain integers: inserting a member
    // in the middle would shift the identifiers after it.
    const std::vector<std::pair<Events, int>> table{{Events::None, 0},         {Events::ShowLoadingScreen, 1},
                                                    {Events::HideLoadingScreen, 2}, {Events::ShowYesNoDialog, 3},
                                                    {Events::ShowOkCancelDialog, 4}, {Events::ShowScreen, 5},
                                                    {Events::Login, 6}};
    for (auto [id, value] : table) EXPECT_EQ(static_cast<int>(id), value) << Lumenfox::ToString(id);
    EXPECT_EQ(Lumenfox::ToString(Events::ShowOkCancelDialog), "ShowOkCancelDialog");
    // A value without a member is written as its number instead of failing.
    EXPECT_EQ(Lumenfox::ToString(static_cast<Events>(42)), "42");
}

}  // namespace
