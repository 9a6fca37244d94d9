// The notice that tells the player progress is not reaching the save.
#include "game/screens/save_notice.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Zephyrcraft::SaveNotice;

class SaveNoticeTest : public testsupport::WorldFixture {
protected:
    SaveNoticeTest() {
        store = engine::Preferences::Open(dir / "save.db");
        engine::PlayerPrefs::Use(store);
        world().Extension<engine::UiSystem>();
        world().scenes().Register("Empty", [](engine::World&) {});
        notice = &SaveNotice::Attach(world());
    }
    ~SaveNoticeTest() override { engine::PlayerPrefs::Use(nullptr); }

    testsupport::TempDir dir{"zc_save_notice"};
    std::shared_ptr<engine::Preferences> store;
    SaveNotice* notice = nullptr;
};

// Nothing while writes get through; the first write that fails shows the notice, which stays a
// few seconds (across a scene load) and then goes; failures later in the session show nothing more.
TEST_F(SaveNoticeTest, AFailedWriteIsShownOnceASession) {
    engine::PlayerPrefs::SetInt("coins", 5);
    Step(30);
    EXPECT_FALSE(notice->Showing());

    bool full = true;
    store->SetWriteFault([&full](std::string_view) { return full; });
    engine::PlayerPrefs::SetInt("coins", 6);
    Step();
    ASSERT_TRUE(notice->Showing());
    bool said = false;
    for (engine::Text* text : world().FindObjectsOfType<engine::Text>(true))
        said = said || text->text() == "Progress could not be saved";
    EXPECT_TRUE(said);
    world().scenes().LoadScene("Empty");
    Step(static_cast<int>(SaveNotice::kShownSeconds * 60) - 10);
    EXPECT_TRUE(notice->Showing()) << "gone before its time, or with the scene";
    Step(20);
    EXPECT_FALSE(notice->Showing());

    full = false;
    engine::PlayerPrefs::SetInt("coins", 7);
    full = true;
    engine::PlayerPrefs::SetInt("coins", 8);
    Step(5);
    EXPECT_GT(store->UnsavedCount(), 0u);
    EXPECT_FALSE(notice->Showing()) << "once a session";
}

}  // namespace
