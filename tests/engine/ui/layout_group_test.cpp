// Rows, columns and grids of children, and elements sized to their content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/content_size_fitter.hpp"
#include "engine/ui/grid_layout_group.hpp"
#include "engine/ui/horizontal_layout_group.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/vertical_layout_group.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Rect;
using engine::TextAnchor;
using engine::Vector2;

using testsupport::ExpectRect;

// Checks where layout groups put their children, by comparing screen rectangles after a Step. The
// y axis points up, so "top" is the larger y and rows further down have smaller values.
class LayoutGroupTest : public testsupport::UiFixture {
protected:
    // A 600 x 400 panel with its lower-left corner at (100, 100), and children of the given sizes.
    engine::RectTransform& Panel(const std::vector<Vector2>& sizes) {
        // The panel covers x 100..700 and y 100..500; the expected positions are counted from
        // these edges.
        auto& panel = Element("Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {600, 400});
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // Children are created centred in the panel, so a group has to move them for the
            // expected positions to hold. The pointers don't own the elements, and further calls
            // would append to the same list, so child(i) counts from the first call of Panel.
            children_.push_back(&Element("Child" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                         sizes[i], &panel.gameObject()));
        }
        return panel;
    }
    engine::RectTransform& child(std::size_t i) { return *children_[i]; }

private:
    std::vector<engine::RectTransform*> children_;
};

TEST_F(LayoutGroupTest, ARowPlacesChildrenByPaddingSpacingAndAlignment) {
    struct Case {
        const char* name;
        TextAnchor alignment;
        Rect first, second;
    };
    // Padding: left 10, right 20, top 30, bottom 40; spacing 5; children 100 x 50 and 200 x 80.
    // Inside: x 110..680, y 140..470; the block is 305 x 80.
    const std::vector<Case> cases = {
        {"upper left", TextAnchor::UpperLeft, {110, 420, 100, 50}, {215, 390, 200, 80}},
        {"middle centre", TextAnchor::MiddleCenter, {242.5f, 280, 100, 50}, {347.5f, 265, 200, 80}},
        {"lower right", TextAnchor::LowerRight, {375, 140, 100, 50}, {480, 140, 200, 80}},
    };
    auto& panel = Panel({{100, 50}, {200, 80}});
    auto& row = panel.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    row.padding({10, 20, 30, 40});
    row.spacing(5);
    // The same row is realigned each time, so this also shows that a changed alignment takes
    // effect at the next Step.
    for (const Case& c : cases) {
        row.childAlignment(c.alignment);
        Step();
        ExpectRect(child(0).screenRect(), c.first, std::string(c.name) + ": first");
        ExpectRect(child(1).screenRect(), c.second, std::string(c.name) + ": second");
    }
}

TEST_F(LayoutGroupTest, AColumnRunsTopDownAndCanSizeItsChildren) {
    auto& panel = Panel({{100, 50}, {200, 80}, {50, 50}});
    auto& column = panel.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    column.padding({10, 10, 10, 10});
    column.spacing(20);
    column.childAlignment(TextAnchor::UpperCenter);
    Step();
    // The inside runs from y 490 down to 110. The first child takes 490 - 50 = 440, the second 440
    // - 20 - 80 = 340, the third 340 - 20 - 50 = 270, each centred on x 400.
    ExpectRect(child(0).screenRect(), {350, 440, 100, 50}, "first, at the top");
    ExpectRect(child(1).screenRect(), {300, 340, 200, 80}, "second");
    ExpectRect(child(2).screenRect(), {375, 270, 50, 50}, "third");

    // Sized by the group: the 380 units of height less two gaps shared out, the full inner width.
    column.childControlWidth(true);
    column.childControlHeight(true);
    Step();
    // About 113.3 each, in place of the children's own 50, 80 and 50.
    const float share = (380.0f - 40.0f) / 3.0f;
    ExpectRect(child(0).screenRect(), {110, 490 - share, 580, share}, "first, sized");
    ExpectRect(child(2).screenRect(), {110, 110, 580, share}, "last, sized, on the bottom padding");
}

TEST_F(LayoutGroupTest, AGridFillsRowsAndWrapsAtTheColumnCount) {
    // The children's own size of 1 x 1 plays no part; the grid gives each the cell size.
    auto& panel = Panel({{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
    auto& grid = panel.gameObject().AddComponent<engine::GridLayoutGroup>();
    grid.cellSize({100, 60});
    grid.spacing({10, 20});
    grid.padding({0, 0, 0, 0});
    grid.columns(2);
    Step();
    // Cells repeat every 100 + 10 across and 60 + 20 down, starting at the panel's top left, so
    // rows begin at y 440, 360 and 280.
    ExpectRect(child(0).screenRect(), {100, 440, 100, 60}, "row 1, column 1");
    ExpectRect(child(1).screenRect(), {210, 440, 100, 60}, "row 1, column 2");
    ExpectRect(child(2).screenRect(), {100, 360, 100, 60}, "row 2, column 1");
    ExpectRect(child(4).screenRect(), {100, 280, 100, 60}, "row 3, column 1");

    // As many columns as fit: five cells of 110 in 600 units.
    grid.columns(0);
    Step();
    ExpectRect(child(4).screenRect(), {540, 440, 100, 60}, "all in one row");
}

TEST_F(LayoutGroupTest, InactiveChildrenTakeNoPlace) {
    auto& panel = Panel({{100, 50}, {100, 50}, {100, 50}});
    auto& row = panel.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    row.spacing(10);
    child(1).gameObject().SetActive(false);
    Step();
    // 100 + 100 + 10 = 210; if the inactive child kept its place, the third would start at 320.
    ExpectRect(child(2).screenRect(), {210, 450, 100, 50}, "third, next to the first");
}

TEST_F(LayoutGroupTest, AFitterSizesARowToItsChildrenAndATextToItsExtent) {
    auto& panel = Panel({{100, 50}, {200, 80}});
    auto& row = panel.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    row.padding({10, 20, 5, 5});
    row.spacing(5);
    auto& fit = panel.gameObject().AddComponent<engine::ContentSizeFitter>();
    fit.horizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    Step();
    // 10 + 100 + 5 + 200 + 20 wide; the height is left alone.
    ExpectRect(panel.screenRect(), {100, 100, 335, 400}, "fitted panel");
    fit.verticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    Step();
    // The tallest child decides a row's height: 5 + 80 + 5 = 90.
    EXPECT_NEAR(panel.screenRect().height, 90.0f, 0.01f);

    auto& label = Element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto& text = label.gameObject().AddComponent<engine::Text>();
    // The element is only 10 wide, so the text must run on in one line for its full width to be
    // what the fitter uses.
    text.horizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text.text("12,480");
    label.gameObject().AddComponent<engine::ContentSizeFitter>().horizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    Step();
    const float oneNumber = label.screenRect().width;
    EXPECT_GT(oneNumber, 60.0f);
    text.text("12,480,000");
    Step();
    // Ten characters against six; the factor stays below 10 / 6 because commas may be narrower
    // than digits.
    EXPECT_GT(label.screenRect().width, oneNumber * 1.4f) << "a longer number widens its element";
}

}  // namespace
