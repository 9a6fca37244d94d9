/*
 * Checks where the layout puts elements on the screen and which of them are then drawn or hit. The
 * tests build a small tree under the root canvas, change a property and step the world. Only after
 * that step do they read the results: screen rectangles, the canvas scale, the vertices of the
 * draw list or a raycast. A change made after the last step is therefore not yet visible in those
 * results. Expected numbers are screen pixels counted from the bottom-left corner.
 */
#include "engine/ui/ui_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/screen.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Rect;
using engine::Vector2;

using testsupport::ExpectRect;

// One element's placement and the rectangle it should get. The size is added to the span between
// the anchors: with both anchors at one point it is the element's size, while with stretched
// anchors a negative size leaves margins.
struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // screen pixels, from the bottom-left, on a 1080 x 1920 screen
};

class RectTransformLayout : public testsupport::UiFixture {};

// For "centred, moved" the anchor is at (540, 960), the position moves the pivot to (570, 920),
// and half of 100 x 50 is taken off to give the corner (520, 895). For "stretched with margins"
// the width is 1080 - 20 = 1060, and the centred pivot splits the margin into 10 on either side.
TEST_F(RectTransformLayout, AnchorsPivotPositionAndSizePlaceTheRectangle) {
    const std::vector<PlacementCase> cases = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910, 100, 100}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -40}, {100, 50}, {520, 895, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {870, 1810, 200, 100}},
        {"pivot off the anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {200, 100}, {540, 860, 200, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1060, 1880}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 1820, 1080, 100}},
        {"stretched half, shifted", {0, 0}, {0.5f, 1}, {0, 0.5f}, {5, 0}, {0, 0}, {5, 0, 540, 1920}},
    };
    std::vector<engine::RectTransform*> rects;
    // The elements are siblings under the root canvas and do not affect each other's placement, so
    // a single step lays out the whole table.
    for (const PlacementCase& c : cases) rects.push_back(&Element(c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size));
    Step();
    for (std::size_t i = 0; i < cases.size(); ++i) ExpectRect(rects[i]->screenRect(), cases[i].expected, cases[i].name);
}

TEST_F(RectTransformLayout, ChildrenArePlacedInTheirParentsRectangleAndScale) {
    auto& panel = Element("Panel", {0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300});
    auto& corner = Element("Corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, &panel.gameObject());
    auto& fill = Element("Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}, &panel.gameObject());
    Step();
    // The panel ends at (500, 500), and the corner element hangs from that point by its own
    // top-right pivot, so it starts at 450. The fill is 400 - 100 wide and 300 - 100 high, centred
    // in the panel.
    ExpectRect(corner.screenRect(), {450, 450, 50, 50}, "corner");
    ExpectRect(fill.screenRect(), {150, 250, 300, 200}, "fill");
    EXPECT_NEAR(fill.rect().width, 300.0f, 0.01f);

    // The panel's scale acts about its pivot (its bottom-left corner here) and reaches the children.
    panel.localScale({2, 2, 1});
    Step();
    ExpectRect(panel.screenRect(), {100, 200, 800, 600}, "scaled panel");
    // The panel's top-right corner is now at (900, 800), and the child, doubled to 100 x 100,
    // still touches it.
    ExpectRect(corner.screenRect(), {800, 700, 100, 100}, "corner of the scaled panel");
}

TEST_F(RectTransformLayout, APositionWrittenThroughThePlainTransformMovesTheElement) {
    auto& box = Box("Box", {0, 0});
    // This step places the box first, so the position written next is a change to a finished
    // layout and not part of the initial setup.
    Step();
    // A tween of the transform writes local positions; the layout takes them as the new place.
    box.localPosition({25, -15, 0});
    Step();
    EXPECT_NEAR(box.anchoredPosition().x, 25.0f, 0.01f);
    EXPECT_NEAR(box.anchoredPosition().y, -15.0f, 0.01f);
    // The centre moves to (565, 945), and half the side of 100 is taken off both coordinates.
    ExpectRect(box.screenRect(), {515, 895, 100, 100}, "moved box");
}

// A screen size with its match setting and the canvas scale it should give. The expand flag comes
// last with a default, so the cases that use the match setting can leave it out.
struct ScaleCase {
    const char* name;
    int width, height;
    float match;
    float scale;
    bool expand = false;
};

// Failure messages name the screen and its numbers rather than dumping the case's bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name << " (" << c.width << " x " << c.height << ", match " << c.match << ", scale " << c.scale << ")";
}

class CanvasScale : public testsupport::UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

// Match 0 takes the width's ratio to the 1080 x 1920 reference and match 1 the height's. Halfway
// is their geometric mean, not their average: 2160 x 1920 has the ratios 2 and 1 and gives 1.414,
// not 1.5.
TEST_P(CanvasScale, ScalesTheReferenceLayoutToTheScreen) {
    const ScaleCase c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    engine::Canvas& canvas = *root().GetComponent<engine::Canvas>();
    canvas.matchWidthOrHeight(c.match);
    // Expand takes the smaller ratio: 1600 x 900 has about 1.48 and 0.46875, and the second one
    // wins although the match value of 0 would pick the width.
    if (c.expand) canvas.screenMatchMode(engine::Canvas::ScreenMatchMode::Expand);
    auto& centred = Box("Centred", {0, 0});
    auto& full = Element("Full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Step();

    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    ExpectRect(full.screenRect(), {0, 0, w, h}, "stretched element covers the screen");
    // On the 540 x 960 screen the scale of 0.5 makes the box 50 pixels wide, from 245 to 295
    // across.
    const float side = 100.0f * c.scale;
    ExpectRect(centred.screenRect(), {w / 2 - side / 2, h / 2 - side / 2, side, side}, "centred box");
}

// The last argument makes the case's name part of the test's name, so the names have to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         ::testing::Values(ScaleCase{"Reference1080x1920", 1080, 1920, 0.0f, 1.0f},
                                           ScaleCase{"Half540x960", 540, 960, 0.0f, 0.5f},
                                           ScaleCase{"Tall1080x2400MatchWidth", 1080, 2400, 0.0f, 1.0f},
                                           ScaleCase{"Tall1080x2400MatchHeight", 1080, 2400, 1.0f, 1.25f},
                                           ScaleCase{"Wide2160x1920MatchHalfway", 2160, 1920, 0.5f, 1.41421356f},
                                           ScaleCase{"Small720x1280MatchHeight", 720, 1280, 1.0f, 2.0f / 3.0f},
                                           ScaleCase{"Landscape1600x900Expand", 1600, 900, 0.0f, 0.46875f, true},
                                           ScaleCase{"Tall720x1600Expand", 720, 1600, 0.0f, 2.0f / 3.0f, true},
                                           ScaleCase{"Uhd3840x2160Expand", 3840, 2160, 0.0f, 1.125f, true},
                                           ScaleCase{"Small360x640Expand", 360, 640, 1.0f, 1.0f / 3.0f, true}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

class GroupVisibility : public testsupport::UiFixture {
protected:
    // The alpha of the first vertex of the quad drawn for an element, found by its screen corner.
    int DrawnAlpha(const engine::RectTransform& rect) {
        const auto& vertices = ui().DrawList().vertices;
        // Goes through the list a quad of four vertices at a time and compares its first vertex
        // with the element's bottom-left corner. The first match wins, so elements under test must
        // not share a corner with another drawn element. The screen rectangle and the draw list
        // have to come from the same step.
        for (std::size_t i = 0; i + 3 < vertices.size(); i += 4) {
            if (std::abs(vertices[i].x - rect.screenRect().x) < 0.01f && std::abs(vertices[i].y - rect.screenRect().y) < 0.01f)
                return vertices[i].a;
        }
        return -1;  // not drawn
    }
};

TEST_F(GroupVisibility, OpacityMultipliesDownTheTreeUnlessAGroupIgnoresItsParents) {
    auto& outer = Element("Outer", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    outer.gameObject().AddComponent<engine::CanvasGroup>().alpha(0.5f);
    auto& inner = Element("Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, &outer.gameObject());
    auto& innerGroup = inner.gameObject().AddComponent<engine::CanvasGroup>();
    innerGroup.alpha(0.5f);
    auto& leaf = Box("Leaf", {-200, 0}, 100, &inner.gameObject());
    leaf.gameObject().AddComponent<engine::Image>();
    auto& plain = Box("Plain", {200, 0});
    plain.gameObject().AddComponent<engine::Image>();
    Step();
    // 0.5 x 0.5 x 255 is 63.75, which rounds to 64. The plain box is outside both groups and keeps
    // its full alpha.
    EXPECT_EQ(DrawnAlpha(leaf), 64);  // 0.25 of 255
    EXPECT_EQ(DrawnAlpha(plain), 255);

    // The inner group now starts afresh with its own 0.5, and 127.5 rounds to 128.
    innerGroup.ignoreParentGroups(true);
    Step();
    EXPECT_EQ(DrawnAlpha(leaf), 128);

    outer.gameObject().GetComponent<engine::CanvasGroup>()->alpha(0.0f);
    // The inner group has to follow its parents again, or the outer alpha of 0 would not reach the
    // leaf.
    innerGroup.ignoreParentGroups(false);
    Step();
    EXPECT_EQ(DrawnAlpha(leaf), -1);  // fully transparent: nothing drawn
}

// A closed screen (its group transparent, letting the pointer through) is passed over by the
// layout, but what changed while it was hidden shows where it now is once it opens again; and a
// group inside it that ignores its parents still shows.
TEST_F(GroupVisibility, AHiddenSubtreeIsLaidOutAgainWhenItShowsAndAGroupIgnoringItStillShows) {
    auto& screen = Element("Screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& group = screen.gameObject().AddComponent<engine::CanvasGroup>();
    auto& button = Box("Button", {0, 0}, 100, &screen.gameObject());
    button.gameObject().AddComponent<engine::Image>();
    group.alpha(0.0f);
    group.blocksRaycasts(false);
    Step();
    EXPECT_EQ(DrawnAlpha(button), -1);
    EXPECT_EQ(ui().Raycast(At({0, 0})), nullptr);

    button.anchoredPosition({300, 0});
    // This step runs with the move made and the screen still hidden. Without it the move and the
    // opening would fall in the same frame, and a change passed over while hidden would go
    // untested.
    Step();
    group.alpha(1.0f);
    group.blocksRaycasts(true);
    Step();
    ExpectRect(button.screenRect(), {540 + 300 - 50, 960 - 50, 100, 100}, "moved while hidden");
    EXPECT_EQ(ui().Raycast(At({300, 0})), button.gameObject().GetComponent<engine::Image>());

    group.alpha(0.0f);
    group.blocksRaycasts(false);
    auto& badge = Element("Badge", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {50, 50}, &screen.gameObject());
    badge.gameObject().AddComponent<engine::Image>();
    // The badge has a group of its own, which cuts it off from the screen's alpha of 0 while the
    // button beside it stays hidden.
    badge.gameObject().AddComponent<engine::CanvasGroup>().ignoreParentGroups(true);
    Step();
    EXPECT_EQ(DrawnAlpha(button), -1);
    EXPECT_EQ(DrawnAlpha(badge), 255);
    ExpectRect(badge.screenRect(), {540 - 25, 960 + 200 - 25, 50, 50}, "shown inside a hidden screen");
}

TEST_F(GroupVisibility, AnInactiveSubtreeOrDisabledNestedCanvasIsNeitherDrawnNorHit) {
    auto& panel = Element("Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& nested = MakeCanvas("Nested", &panel.gameObject());
    auto& inNested = Box("InNested", {0, 0}, 100, &nested.gameObject());
    inNested.gameObject().AddComponent<engine::Image>();
    Step();
    // Shows that the element is drawn to begin with, so that the -1 results below come from the
    // changes and not from a wrong setup.
    EXPECT_NE(DrawnAlpha(inNested), -1);

    // A disabled root canvas hides its whole tree, nested canvases included.
    root().GetComponent<engine::Canvas>()->enabled(false);
    Step();
    EXPECT_EQ(DrawnAlpha(inNested), -1);
    EXPECT_EQ(ui().Raycast(At({0, 0})), nullptr);

    // The canvas is switched back on before the panel goes off, so the second half tests the
    // inactive parent alone.
    root().GetComponent<engine::Canvas>()->enabled(true);
    panel.gameObject().SetActive(false);
    Step();
    EXPECT_EQ(DrawnAlpha(inNested), -1);
    EXPECT_EQ(ui().Raycast(At({0, 0})), nullptr);
}

// The red channel of each quad drawn this frame, in drawing order.
std::vector<int> DrawOrder(engine::UiSystem& ui) {
    std::vector<int> out;
    const auto& vertices = ui.DrawList().vertices;
    // Takes one vertex from each group of four, giving one entry per quad.
    for (std::size_t i = 0; i < vertices.size(); i += 4) out.push_back(vertices[i].r);
    return out;
}

TEST_F(GroupVisibility, QuadsAreDrawnInSiblingOrderAndSortingCanvasesByTheirOrder) {
    // The red value serves as the element's identity: it is divided by 255 here and comes back as
    // the same whole number in the vertex colour. The boxes all lie at the same place, so nothing
    // but the drawing order tells them apart.
    auto paint = [&](const char* name, int red, engine::GameObject* parent) -> engine::RectTransform& {
        auto& rect = Box(name, {0, 0}, 100, parent);
        rect.gameObject().AddComponent<engine::Image>().color({static_cast<float>(red) / 255.0f, 0, 0, 1});
        return rect;
    };
    auto& first = paint("First", 10, nullptr);
    // The holder has no image and adds no quad. It just gives the nested canvas a place among the
    // siblings.
    auto& holder = Box("Holder", {0, 0}, 100);
    auto& popup = MakeCanvas("Popup", &holder.gameObject());
    paint("InPopup", 20, &popup.gameObject());
    paint("Last", 30, nullptr);
    Step();
    EXPECT_EQ(DrawOrder(ui()), (std::vector<int>{10, 20, 30}));  // nested canvas inline

    first.SetAsLastSibling();
    Step();
    EXPECT_EQ(DrawOrder(ui()), (std::vector<int>{20, 30, 10}));

    popup.overrideSorting(true);
    popup.sortingOrder(1);
    Step();
    // With its own sorting order of 1 the popup leaves the holder's place and is drawn after the
    // whole root canvas, where First now follows Last.
    EXPECT_EQ(DrawOrder(ui()), (std::vector<int>{30, 10, 20}));
    popup.sortingOrder(-1);
    Step();
    // An order of -1 puts the popup before the root canvas, so 20 comes first and the root's own
    // order is unchanged.
    EXPECT_EQ(DrawOrder(ui()), (std::vector<int>{20, 30, 10}));
}

// Under Expand the whole reference layout is inside the window whatever its shape: a full-size
// reference panel never leaves the screen and meets two of its edges, and corner anchors still
// reach the window's corners.
TEST_F(RectTransformLayout, ExpandKeepsTheReferenceInsideAndCornersAtTheCorners) {
    engine::Canvas& canvas = *root().GetComponent<engine::Canvas>();
    canvas.screenMatchMode(engine::Canvas::ScreenMatchMode::Expand);
    auto& reference = Element("Reference", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    auto& topRight = Element("TopRight", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    for (const auto& [width, height] : {std::pair{1600, 900}, std::pair{720, 1600}, std::pair{3840, 2160},
                                        std::pair{360, 640}, std::pair{640, 360}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // The same canvas goes through all the sizes in turn, so each step also has to replace the
        // scale left by the size before.
        engine::Screen::SetSize(width, height);
        Step();
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const engine::Rect r = reference.screenRect();
        EXPECT_TRUE(r.x >= -0.01f && r.y >= -0.01f && r.xMax() <= w + 0.01f && r.yMax() <= h + 0.01f)
            << r.x << ", " << r.y << " " << r.width << " x " << r.height;
        // At 1600 x 900 the scale is 0.46875 and the reference becomes 506.25 x 900: it meets the
        // top and bottom and leaves room at the sides. Without this check a layout scaled too
        // small would pass, since it too stays inside the window.
        EXPECT_TRUE(std::abs(r.width - w) < 0.01f || std::abs(r.height - h) < 0.01f) << r.width << " x " << r.height;
        // The corner element is anchored to the canvas and not to the reference panel, so it
        // follows the window's edge even where the panel stops short of it.
        const engine::Rect corner = topRight.screenRect();
        EXPECT_NEAR(corner.xMax(), w, 0.01f);
        EXPECT_NEAR(corner.yMax(), h, 0.01f);
    }
}

}  // namespace
