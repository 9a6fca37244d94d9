/*
 * Tests free-standing helpers for bearings, bit masks, random keys, textures, screen orientation,
 * layers and objects kept across scene loads. The pure functions are checked with plain values;
 * those that touch game objects run in a world fixture. Angles are in degrees, apart from the
 * texture rotation, which takes radians. The orientation helper works on shared state that its
 * test resets first.
 */
#include "lumenfox/utils/common_functions.hpp"
#include "lumenfox/utils/generic_functions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::Utils::CommonFunctions;
using Lumenfox::Utils::ScreenOrientation;

// Bearings start at +z and grow towards +x, measured in the horizontal plane.
TEST(CommonFunctions, BearingsAreCompassDegreesPlusTheOffset) {
    const engine::Vector3 from{1, 5, 1};
    EXPECT_NEAR(CommonFunctions::GetFloatAngleAlongYAxis(from, {1, 0, 4}, 0), 0.0f, 1e-4f);      // +z
    EXPECT_NEAR(CommonFunctions::GetFloatAngleAlongYAxis(from, {4, 9, 1}, 0), 90.0f, 1e-4f);     // +x, height ignored
    EXPECT_NEAR(CommonFunctions::GetFloatAngleAlongYAxis(from, {1, 0, -2}, 0), 180.0f, 1e-4f);   // -z
    EXPECT_NEAR(CommonFunctions::GetFloatAngleAlongYAxis(from, {-2, 0, 1}, 10), -80.0f, 1e-4f);  // -x: bearings run (-90, 270]
    EXPECT_NEAR(CommonFunctions::GetFloatAngleAlongYAxis(from, {2, 0, 2}, 0), 45.0f, 1e-4f);
    // Equal points read as a bearing of 90, the same as due +x, and the offset of 5 makes it 95.
    EXPECT_NEAR(CommonFunctions::GetFloatAngleAlongYAxis(from, from, 5), 95.0f, 1e-4f);  // no direction

    // Snapped: 45 to a 90 snap is a half, which goes to the even multiple (0); 46 goes up.
    EXPECT_EQ(CommonFunctions::GetAngleAlongYAxis({0, 0, 0}, {1, 0, 1}, 0, 90), 0);
    // 0.81 radians is about 46.4 degrees, just past the half.
    EXPECT_EQ(CommonFunctions::GetAngleAlongYAxis({0, 0, 0}, {std::sin(0.81f), 0, std::cos(0.81f)}, 0, 90), 90);
    // The offset is added after snapping: -90 is already a multiple of 90, and adding 5 gives -85.
    // Snapping the sum would have given -90 again.
    EXPECT_EQ(CommonFunctions::GetAngleAlongYAxis({0, 0, 0}, {-1, 0, 0}, 5, 90), -85);
    EXPECT_EQ(CommonFunctions::GetAngleAlongYAxis({0, 0, 0}, {std::sin(0.3f), 0, std::cos(0.3f)}, 0, 1), 17);
    // A snap of zero has no multiples to round to and is refused.
    EXPECT_THROW(CommonFunctions::GetAngleAlongYAxis({0, 0, 0}, {1, 0, 0}, 0, 0), std::invalid_argument);
}

TEST(CommonFunctions, MasksAndPointRotation) {
    EXPECT_TRUE(CommonFunctions::MaskContainsValue(0b1010, 0b0010));
    EXPECT_FALSE(CommonFunctions::MaskContainsValue(0b1010, 0b0101));
    // A value of zero has no bit to find, so it is not contained even in an empty mask.
    EXPECT_FALSE(CommonFunctions::MaskContainsValue(0, 0));
    const std::vector<int> bits = {1, 4, 16};
    EXPECT_EQ(CommonFunctions::GetTotalMaskBitValue(bits), 21);
    EXPECT_EQ(CommonFunctions::GetTotalMaskBitValue({}), 0);
    // The offset from the pivot is (1, 0, 0); turned by 90 degrees it becomes (0, 0, -1), and
    // adding the pivot (1, 0, 1) back gives (1, 0, 0).
    const engine::Vector3 p = CommonFunctions::RotatePointAroundPivot({2, 0, 1}, {1, 0, 1}, {0, 90, 0});
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);  // +x turned 90 degrees about y points along -z
}

TEST(CommonFunctions, UniqueKeysUseTheWholeAlphabet) {
    EXPECT_EQ(CommonFunctions::GetUniqueKey(0), "");
    EXPECT_THROW(CommonFunctions::GetUniqueKey(-1), std::invalid_argument);
    const std::string key = CommonFunctions::GetUniqueKey(4000);
    ASSERT_EQ(key.size(), 4000u);
    std::set<char> seen(key.begin(), key.end());
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold.
    for (char c : seen) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    EXPECT_EQ(seen.size(), 62u);  // 4000 draws miss one of 62 characters with odds below 1e-26
    // With uniform draws, two 16-character keys coincide about once in 62^16, or 5e28, runs.
    EXPECT_NE(CommonFunctions::GetUniqueKey(16), CommonFunctions::GetUniqueKey(16));
}

TEST(CommonFunctions, RotateTextureTurnsAboutTheCentreAndClearsTheRest) {
    // The single red pixel in a corner shows where the rotation takes its samples from.
    engine::Texture source(4, 2, engine::Color::Black());
    source.SetPixel(3, 1, engine::Color(1, 0, 0, 1));
    const auto same = CommonFunctions::RotateTexture(source, 0.0f);
    EXPECT_EQ(same->pixels(), source.pixels());
    // acos(-1) is pi, half a turn in radians. The output keeps the 4 by 2 size of the source.
    const auto turned = CommonFunctions::RotateTexture(source, std::acos(-1.0f));
    ASSERT_EQ(turned->width(), 4);
    ASSERT_EQ(turned->height(), 2);
    // Half a turn about (2, 1): output (x, y) reads source (4 - x, 2 - y).
    EXPECT_EQ(turned->GetPixel(1, 1), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(turned->GetPixel(0, 0), engine::Color::Clear());  // source (4, 2) is outside
    // Output (2, 1) is the centre itself and reads source (2, 1), which is black.
    EXPECT_EQ(turned->GetPixel(2, 1), engine::Color::Black());
}

TEST(CommonFunctions, ScreenOrientationForPortraitAndLandscapeLeft) {
    // Orientation() returns a reference to state shared by the calls, so it is put back to its
    // defaults before anything is checked.
    CommonFunctions::Orientation() = {};
    CommonFunctions::ChangeScreenOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(CommonFunctions::Orientation().orientation, ScreenOrientation::LandscapeRight);
    // LandscapeRight changes the orientation alone; this flag still has its default. Portrait,
    // below, rewrites the autorotation flags as well.
    EXPECT_TRUE(CommonFunctions::Orientation().autorotateToPortrait);
    CommonFunctions::ChangeScreenOrientation(ScreenOrientation::Portrait);
    const auto& o = CommonFunctions::Orientation();
    EXPECT_EQ(o.orientation, ScreenOrientation::Portrait);
    EXPECT_FALSE(o.autorotateToPortrait);
    EXPECT_FALSE(o.autorotateToPortraitUpsideDown);
    EXPECT_TRUE(o.autorotateToLandscapeLeft);
    EXPECT_FALSE(o.autorotateToLandscapeRight);
}

class CommonFunctionsWorld : public testsupport::WorldFixture {};

TEST_F(CommonFunctionsWorld, LayersOnTheObjectOrTheWholeTree) {
    auto& root = world().CreateGameObject("root");
    auto& child = world().CreateGameObject("child", &root);
    auto& grandchild = world().CreateGameObject("grandchild", &child);
    // With false, the call stops at the object itself, so the child stays on layer 0.
    CommonFunctions::SetLayer(root, 3, false);
    EXPECT_EQ(root.layer(), 3);
    EXPECT_EQ(child.layer(), 0);
    CommonFunctions::SetLayer(root, 4, true);
    EXPECT_EQ(grandchild.layer(), 4);
    // Starting from the child, the change goes down the tree and leaves the root on 4.
    CommonFunctions::SetLayerRecursively(&child, 5);
    EXPECT_EQ(root.layer(), 4);
    EXPECT_EQ(grandchild.layer(), 5);
    // A null object is accepted and nothing happens.
    CommonFunctions::SetLayerRecursively(nullptr, 6);
}

TEST_F(CommonFunctionsWorld, RotationsAboutTheVerticalAxis) {
    auto& object = world().CreateGameObject("turret");
    object.transform().position({0, 0, 0});
    object.transform().localEulerAngles({10, 0, 20});
    // Replaces the y angle and leaves the x and z angles as they were.
    CommonFunctions::SetRotationOnYAxis(object.transform(), 30.0f);
    engine::Vector3 e = object.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);
    EXPECT_NEAR(e.z, 20.0f, 1e-3f);

    object.transform().localEulerAngles({0, 0, 0});
    CommonFunctions::RotateObjectToFaceAlongYAxis(object.transform(), {-5, 0, 1}, 0, 45);  // bearing -79 snaps to -90
    // The snapped -90 reads back as 270, the same heading.
    EXPECT_NEAR(object.transform().localEulerAngles().y, 270.0f, 1e-3f);
    EXPECT_NEAR(CommonFunctions::GetPlayerForwardFacingAngle(object.transform()), 270.0f, 1e-3f);
    EXPECT_THROW(CommonFunctions::RotateObjectToFaceAlongYAxis(object.transform(), {1, 0, 0}, 0, 0), std::invalid_argument);

    object.transform().localEulerAngles({-90, 0, 0});  // looking straight up: no horizontal direction
    EXPECT_EQ(CommonFunctions::GetPlayerForwardFacingAngle(object.transform()), 0.0f);
    object.transform().localEulerAngles({30, 120, 0});  // pitch does not change the heading
    EXPECT_NEAR(CommonFunctions::GetPlayerForwardFacingAngle(object.transform()), 120.0f, 1e-3f);
}

}  // namespace

namespace {

TEST(GenericFunctionsTexture, CircleCutCopiesThePixelsWithinTheRadius) {
    engine::Texture source(10, 10, engine::Color::Black());
    // The colour of a source pixel encodes its coordinates, so an equal colour proves which pixel
    // was copied.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) source.SetPixel(x, y, engine::Color(x / 10.0f, y / 10.0f, 0, 1));
    // Width from reqHeight and height from reqWidth, as the callers pass them.
    const auto circle = Lumenfox::Utils::GenericFunctions::CalculateCircleTexture(4, 6, 2.0f, 5.0f, 5.0f, source);
    ASSERT_EQ(circle->width(), 4);
    ASSERT_EQ(circle->height(), 6);
    // x0 = y0 = 3: output (x, y) is source (x + 3, y + 3).
    EXPECT_EQ(circle->GetPixel(2, 2), source.GetPixel(5, 5));
    // Source (3, 5) lies 2 from the centre (5, 5), and the radius is 2, so the edge counts as
    // inside.
    EXPECT_EQ(circle->GetPixel(0, 2), source.GetPixel(3, 5));   // exactly on the radius
    // Source (3, 3) lies about 2.83 from the centre.
    EXPECT_EQ(circle->GetPixel(0, 0), engine::Color::Clear());  // outside the circle
    EXPECT_EQ(circle->GetPixel(3, 3), source.GetPixel(6, 6));
    EXPECT_EQ(circle->GetPixel(2, 5), engine::Color::Clear());  // beyond the square the loop walks
}

}  // namespace

namespace {

class KeptObjects : public testsupport::WorldFixture {};

// The child of a kept root is not listed itself, and the list follows the order in which the roots
// were created.
TEST_F(KeptObjects, OnlyRootsKeptAcrossSceneLoadsAreListedAndTheyOutliveALoad) {
    engine::GameObject& kept = world().CreateGameObject("Kept");
    world().CreateGameObject("Scene");
    engine::GameObject& keptChildOwner = world().CreateGameObject("AlsoKept");
    world().CreateGameObject("Child", &keptChildOwner);
    world().DontDestroyOnLoad(kept);
    world().DontDestroyOnLoad(keptChildOwner);
    EXPECT_EQ(Lumenfox::Utils::CommonFunctions::GetDontDestroyOnLoadObjects(),
              (std::vector<engine::GameObject*>{&kept, &keptChildOwner}));
    world().DestroySceneObjects();
    // Runs a frame after the destroy call, before the remaining roots are counted.
    Step();
    EXPECT_EQ(world().RootObjects().size(), 2u) << "the kept roots are what a scene load leaves";
    EXPECT_EQ(Lumenfox::Utils::CommonFunctions::GetDontDestroyOnLoadObjects().size(), 2u);
}

}  // namespace
