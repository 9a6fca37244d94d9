/*
 * Checks how a cell turns clicks on a button into calls of a callback with the item it holds. Each
 * test builds a cell in the fixture's world, gives it an item and the recording callback, invokes
 * the button's click event directly and compares what was heard. The cell settles on its button
 * when it is added, so the order of adding components matters here.
 */
#include "lumenfox/gui/cell.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/rect_transform.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::GUI::Cell;

class CellTest : public testsupport::WorldFixture {
protected:
    engine::GameObject& Object(const std::string& name) {
        return world().CreateGameObject(name, nullptr, std::make_unique<engine::RectTransform>());
    }
    std::vector<std::string> heard;
    Cell<std::string>::Callback record = [this](const std::string& item) { heard.push_back(item); };
};

TEST_F(CellTest, AClickOnTheCellsOwnButtonReportsTheCurrentItem) {
    engine::GameObject& object = Object("Row");
    auto& button = object.AddComponent<engine::Button>();
    auto& cell = object.AddComponent<Cell<std::string>>();
    cell.InitializeCell("apple", record);
    button.onClick.Invoke();
    // Replaces the item and callback and adds no second handler, or "pear" would be heard twice.
    cell.InitializeCell("pear", record);
    button.onClick.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"apple", "pear"}));
    EXPECT_EQ(cell.CellData(), "pear");
}

TEST_F(CellTest, InitializeCallbackChangesOnlyTheCallback) {
    engine::GameObject& object = Object("Row");
    auto& button = object.AddComponent<engine::Button>();
    auto& cell = object.AddComponent<Cell<std::string>>();
    cell.InitializeCell("plum", {});
    button.onClick.Invoke();  // no callback yet: nothing to report
    cell.InitializeCallback(record);
    button.onClick.Invoke();
    EXPECT_EQ(heard, std::vector<std::string>{"plum"});
}

TEST_F(CellTest, ACustomButtonWinsOverTheOwnOneAndNoButtonMeansNoClicks) {
    auto& custom = Object("Custom").AddComponent<engine::Button>();
    engine::GameObject& object = Object("Row");
    auto& own = object.AddComponent<engine::Button>();
    auto& cell = object.AddComponent<Cell<std::string>>(&custom);
    cell.InitializeCell("fig", record);
    // The own button is clicked too: if the cell listened to both, "fig" would be heard twice.
    own.onClick.Invoke();
    custom.onClick.Invoke();
    EXPECT_EQ(heard, std::vector<std::string>{"fig"});

    engine::GameObject& bare = Object("Bare");
    auto& lonely = bare.AddComponent<Cell<std::string>>();
    lonely.InitializeCell("kiwi", record);
    bare.AddComponent<engine::Button>().onClick.Invoke();  // added after the cell woke
    EXPECT_EQ(heard, std::vector<std::string>{"fig"});
}

TEST_F(CellTest, AButtonThatOutlivesItsCellNoLongerCallsIt) {
    auto& button = Object("Button").AddComponent<engine::Button>();
    engine::GameObject& object = Object("Row");
    object.AddComponent<Cell<std::string>>(&button).InitializeCell("lime", record);
    world().Destroy(object);
    // Lets the destruction finish before the click.
    Step();
    button.onClick.Invoke();
    EXPECT_TRUE(heard.empty());
    // A count of zero shows that the cell took its handler off the button, rather than staying
    // attached and ignoring the click.
    EXPECT_EQ(button.onClick.HandlerCount(), 0u);
}

}  // namespace
