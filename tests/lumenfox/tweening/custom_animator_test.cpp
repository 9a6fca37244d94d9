/*
 * Runs CustomAnimator in a simulated world with a fixed frame length and checks where its entries
 * put their elements. The tests add entries while the holder is inactive and then activate it: a
 * live element jumps to its starting pose at once, waits out the delay and tweens back to where it
 * was laid out. Deactivating the holder sends the elements straight to their end pose. The last
 * test needs no world and checks the static offsets that a position entry starts from.
 */
#include "lumenfox/tweening/custom_animator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/ui/rect_transform.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Location = CustomAnimator::AnimationLocation;
using Type = CustomAnimator::AnimationType;

// The members at the bottom are built before the constructor body runs, so the body can already
// switch the holder off. Their declaration order matters: the canvas parents the holder, and the
// holder carries the animator.
class CustomAnimatorTest : public testsupport::WorldFixture {
protected:
    // A sixteenth of a second is exact in binary, so the 0.25 s delay and the 0.5 s tween are 4
    // and 8 whole frames.
    static constexpr float kFrame = 1.0f / 16.0f;

    CustomAnimatorTest() {
        clock().SetFrameSeconds(kFrame);
        holder.SetActive(false);
    }

    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }

    engine::RectTransform& Element(const char* name, engine::Vector2 place) {
        auto& object = world().CreateGameObject(name, &canvas, std::make_unique<engine::RectTransform>());
        // The cast holds because the object was created with a RectTransform as its transform.
        auto& rect = static_cast<engine::RectTransform&>(object.transform());
        rect.anchoredPosition(place);
        return rect;
    }

    // With these times an entry ends 0.75 s after the holder is enabled, so a test that steps 1 s
    // in total is past the end.
    TweenComponent Entry(engine::RectTransform& rect, Type type, Location from) {
        TweenComponent entry;
        entry.animationType = type;
        entry.showingLocaion = from;
        entry.rectTransform = &rect;
        entry.easeType = engine::Ease::Linear;
        entry.animationTime = 0.5f;
        entry.delayTime = 0.25f;
        return entry;
    }

    engine::GameObject& canvas = world().CreateGameObject("canvas", nullptr, std::make_unique<engine::RectTransform>());
    engine::GameObject& holder = world().CreateGameObject("animator", &canvas);
    CustomAnimator& animator = holder.AddComponent<CustomAnimator>();
};

TEST_F(CustomAnimatorTest, PositionEntryJumpsAsideWaitsAndSlidesBack) {
    engine::RectTransform& rect = Element("title", {20.0f, 40.0f});
    animator.allComponent.push_back(Entry(rect, Type::Position, Location::Left));
    holder.SetActive(true);
    // Left adds -1000 to x, so 20 becomes -980 before a single frame is stepped.
    EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(-980.0f, 40.0f));
    StepSeconds(0.25f);
    EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(-980.0f, 40.0f)) << "held by the delay";
    StepSeconds(0.25f);
    // At 0.5 s the tween is partway through, so x must lie strictly between both ends.
    EXPECT_GT(rect.anchoredPosition().x, -980.0f);
    EXPECT_LT(rect.anchoredPosition().x, 20.0f);
    StepSeconds(0.5f);
    EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(20.0f, 40.0f));
    EXPECT_EQ(rect.localScale(), engine::Vector3(1.0f)) << "a position entry leaves the scale alone";
}

TEST_F(CustomAnimatorTest, PositionAndScaleEntryGrowsIntoPlaceWithFlatDepth) {
    engine::RectTransform& rect = Element("badge", {0.0f, 0.0f});
    TweenComponent entry = Entry(rect, Type::PositionAndScale, Location::BottomRight);
    entry.fromScale = {0.0f, 0.0f};
    animator.allComponent.push_back(entry);
    holder.SetActive(true);
    EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(1000.0f, -1000.0f));
    EXPECT_EQ(rect.localScale(), engine::Vector3(0.0f));
    StepSeconds(1.0f);
    EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(0.0f));
    // The scale comes from a two-component value, so z stays 0 even at the end of the tween.
    EXPECT_EQ(rect.localScale(), engine::Vector3(1.0f, 1.0f, 0.0f));
}

TEST_F(CustomAnimatorTest, DisablingHalfwaySendsEveryElementToItsEnd) {
    engine::RectTransform& left = Element("left", {20.0f, 40.0f});
    engine::RectTransform& right = Element("right", {-5.0f, 0.0f});
    animator.allComponent.push_back(Entry(left, Type::Position, Location::Top));
    TweenComponent scaled = Entry(right, Type::Scale, Location::Left);
    scaled.fromScale = {0.5f, 0.25f};
    animator.allComponent.push_back(scaled);
    holder.SetActive(true);
    EXPECT_EQ(right.anchoredPosition(), engine::Vector2(-5.0f, 0.0f)) << "a scale entry does not move";
    EXPECT_EQ(right.localScale(), engine::Vector3(0.5f, 0.25f, 0.0f));
    // Stops inside the tween, after the delay, so the end poses below can only come from the
    // disabling.
    StepSeconds(0.5f);
    holder.SetActive(false);
    EXPECT_EQ(left.anchoredPosition(), engine::Vector2(20.0f, 40.0f));
    EXPECT_EQ(right.localScale(), engine::Vector3(1.0f, 1.0f, 0.0f));
    StepSeconds(1.0f);
    EXPECT_EQ(left.anchoredPosition(), engine::Vector2(20.0f, 40.0f)) << "no tween is left running";
    holder.SetActive(true);  // enabled again: the entry plays again from the same place
    EXPECT_EQ(left.anchoredPosition(), engine::Vector2(20.0f, 1040.0f));
}

TEST_F(CustomAnimatorTest, DestroyedElementIsSkipped) {
    engine::RectTransform& gone = Element("gone", {0.0f, 0.0f});
    engine::RectTransform& kept = Element("kept", {0.0f, 0.0f});
    // The dead entry comes first, so the second one moves only if the loop carries on past it.
    animator.allComponent.push_back(Entry(gone, Type::PositionAndScale, Location::Left));
    animator.allComponent.push_back(Entry(kept, Type::Position, Location::Right));
    world().DestroyImmediate(gone.gameObject());
    holder.SetActive(true);
    EXPECT_EQ(kept.anchoredPosition(), engine::Vector2(1000.0f, 0.0f));
    StepSeconds(1.0f);
    holder.SetActive(false);
    EXPECT_EQ(kept.anchoredPosition(), engine::Vector2(0.0f));
}

// The two cast values match no side and give a zero offset, which would start an element in its
// own place.
TEST(CustomAnimatorOffsets, EachSideGivesItsOffset) {
    const std::pair<Location, engine::Vector2> cases[] = {
        {Location::Left, {-1000, 0}},        {Location::Right, {1000, 0}},          {Location::Top, {0, 1000}},
        {Location::Bottom, {0, -1000}},      {Location::TopLeft, {-1000, 1000}},    {Location::TopRight, {1000, 1000}},
        {Location::BottomLeft, {-1000, -1000}}, {Location::BottomRight, {1000, -1000}},
        {static_cast<Location>(8), {0, 0}},  {static_cast<Location>(-1), {0, 0}},
    };
    for (const auto& [location, offset] : cases) {
        EXPECT_EQ(CustomAnimator::StartOffset(location), offset) << static_cast<int>(location);
    }
}

}  // namespace
