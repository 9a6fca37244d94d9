#include "engine/ui/dropdown.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Dropdown;

class DropdownTest : public testsupport::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // 400 x 100 centred: the list opens below it, 80 units an item.
        auto& rect = Element("Dropdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
        rect.gameObject().AddComponent<engine::Image>();
        auto& label = Element("Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &rect.gameObject());
        caption = &label.gameObject().AddComponent<engine::Text>();
        caption->raycastTarget(false);
        dropdown = &rect.gameObject().AddComponent<Dropdown>();
        dropdown->captionText(caption);
        dropdown->AddOptions({"Low", "Medium", "High"});
        sub = dropdown->onValueChanged.Subscribe([this](int v) { changes.push_back(v); });
        Step();
    }

    // The centre of the open list's item at an index (items stack down from the dropdown's bottom).
    static engine::Vector2 Item(int index) { return At({0, -50.0f - 40.0f - 80.0f * static_cast<float>(index)}); }

    Dropdown* dropdown = nullptr;
    engine::Text* caption = nullptr;
    std::vector<int> changes;
    engine::Subscription sub;
};

TEST_F(DropdownTest, AClickOpensTheListAndAClickOnAnOptionChoosesIt) {
    EXPECT_EQ(caption->text(), "Low");
    Click(At({0, 0}));
    ASSERT_TRUE(dropdown->IsExpanded());
    Click(Item(2));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text(), "High");
    EXPECT_EQ(changes, std::vector<int>{2});

    // The list is drawn over everything: a later sibling under an item doesn't get the click.
    auto& under = Element("Under", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, Item(1) - At({0, 0}), {400, 80});
    under.gameObject().AddComponent<engine::Image>();
    int underClicks = 0;
    engine::Subscription s = under.gameObject().AddComponent<engine::Button>().onClick.Subscribe([&] { ++underClicks; });
    Click(At({0, 0}));
    Click(Item(1));
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(underClicks, 0);
    Click(Item(1));  // closed now: the pointer reaches it
    EXPECT_EQ(underClicks, 1);
    Step();  // the closed list's objects go at the end of the frame
    EXPECT_EQ(dropdown->listObject(), nullptr);
}

TEST_F(DropdownTest, AClickOutsideTheListOnlyClosesIt) {
    Click(At({0, 0}));
    ASSERT_TRUE(dropdown->IsExpanded());
    Click(At({0, 800}));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, ValuesAreClampedToTheOptions) {
    dropdown->value(9);
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->options({{"Only", {}}});
    EXPECT_EQ(dropdown->value(), 0);
    dropdown->ClearOptions();
    dropdown->Show();  // nothing to show
    EXPECT_FALSE(dropdown->IsExpanded());
    Step();
    EXPECT_EQ(caption->text(), "");
}

}  // namespace
