// Turned interface elements: where their corners land, what the pointer hits, and the quads they draw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace {

using engine::Vector2;

void ExpectPoint(Vector2 actual, Vector2 expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << label;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << label;
}

class TurnedElement : public testsupport::UiFixture {
protected:
    // A 200 x 100 bar at the screen centre, pivot at its left end, turned 90 degrees
    // counter-clockwise: it stands upright above the centre.
    engine::RectTransform& UprightBar() {
        auto& bar = Element("Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.5f}, {0, 0}, {200, 100});
        bar.gameObject().AddComponent<engine::Image>();
        bar.localEulerAngles({0, 0, 90});
        return bar;
    }
};

TEST_F(TurnedElement, CornersTurnAboutThePivot) {
    auto& bar = UprightBar();
    Step();
    // The unturned rectangle stays as laid out; the corners turn about the pivot (540, 960).
    EXPECT_NEAR(bar.screenRect().x, 540.0f, 0.01f);
    EXPECT_NEAR(bar.screenRect().width, 200.0f, 0.01f);
    const auto corners = bar.screenCorners();
    ExpectPoint(corners[0], {590, 960}, "bottom-left");
    ExpectPoint(corners[1], {590, 1160}, "bottom-right");
    ExpectPoint(corners[2], {490, 1160}, "top-right");
    ExpectPoint(corners[3], {490, 960}, "top-left");
}

TEST_F(TurnedElement, ThePointerHitsTheTurnedShapeNotTheUnturnedOne) {
    auto& bar = UprightBar();
    Step();
    struct Probe {
        const char* where;
        Vector2 point;
        bool hit;
    };
    const Probe probes[] = {
        {"inside, near the far end", {540, 1150}, true},
        {"inside, beside the pivot", {580, 970}, true},
        {"inside the unturned rectangle only", {700, 960}, false},
        {"just past the far end", {540, 1165}, false},
        {"just beside the long side", {595, 1050}, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(ui().Raycast(p.point) == bar.uiParts().graphic, p.hit) << p.where;
}

TEST_F(TurnedElement, AChildTurnsWithItsParentAndAddsItsOwnTurn) {
    auto& bar = UprightBar();
    // At the bar's far end (x 200 from the pivot), itself turned a further 90 degrees.
    auto& tip = Element("Tip", {1.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, &bar.gameObject());
    tip.gameObject().AddComponent<engine::Image>();
    tip.localEulerAngles({0, 0, 90});
    Step();
    // The tip's pivot is carried up to (540, 1160); turned 180 in all, its first corner is the
    // unturned top-right.
    ExpectPoint(tip.screenRotation().pivot, {540, 1160}, "tip's pivot");
    const auto corners = tip.screenCorners();
    ExpectPoint(corners[0], {560, 1170}, "tip's bottom-left, turned half a turn");
    ExpectPoint(corners[2], {520, 1150}, "tip's top-right, turned half a turn");
    EXPECT_EQ(ui().Raycast({525, 1165}), tip.uiParts().graphic);
}

TEST_F(TurnedElement, DrawnQuadsAreTurnedAndClicksFollowTheTurn) {
    auto& bar = UprightBar();
    auto& button = bar.gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    auto subscription = button.onClick.Subscribe([&] { ++clicks; });
    Step();
    const auto& vertices = ui().DrawList().vertices;
    ASSERT_EQ(vertices.size(), 4u);
    const auto corners = bar.screenCorners();
    for (std::size_t i = 0; i < 4; ++i)
        ExpectPoint({vertices[i].x, vertices[i].y}, corners[i], "vertex " + std::to_string(i));

    Click({540, 1100});
    EXPECT_EQ(clicks, 1);
    Click({700, 960});  // where the bar would be unturned
    EXPECT_EQ(clicks, 1);
}

TEST_F(TurnedElement, AMaskClipsATurnedElementWithTheScissor) {
    auto& mask = Element("Mask", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
    mask.gameObject().AddComponent<engine::RectMask2D>();
    auto& box = Box("Box", {0, 0}, 100.0f, &mask.gameObject());
    box.gameObject().AddComponent<engine::Image>();
    box.localEulerAngles({0, 0, 30});
    Step();
    const auto& batches = ui().DrawList().batches;
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].clip, mask.screenRect());
    // The quad is not cut: all four corners are the turned ones.
    const auto corners = box.screenCorners();
    const auto& vertices = ui().DrawList().vertices;
    ASSERT_EQ(vertices.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) ExpectPoint({vertices[i].x, vertices[i].y}, corners[i], "corner");
}

}  // namespace
