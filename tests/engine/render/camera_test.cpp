/*
 * Checks how a camera turns camera-space and world-space points into clip and screen positions,
 * and which camera counts as the main one. Each test takes a camera from MakeCamera, on an object
 * in the fixture's world, sets its lens or placement and compares the results with hand-worked
 * geometry. Ndc isolates the projection matrix, while later tests bring in the view matrix and the
 * viewport rectangle. Points ahead of a camera have positive z in its own space. The expected
 * aspect and pixel values rest on the 540 by 960 screen set in SetUp.
 */
#include "engine/render/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/screen.hpp"
#include "engine/core/transform.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::Rect;
using engine::Vector3;
using engine::Vector4;

class CameraMaths : public testsupport::WorldFixture {
protected:
    void SetUp() override { engine::Screen::SetSize(540, 960); }
    void TearDown() override {
        engine::Screen::SetSize(540, 960);
        WorldFixture::TearDown();
    }
    engine::Camera& MakeCamera(Vector3 position = {0, 0, 0}, Vector3 euler = {0, 0, 0}) {
        auto& object = world().CreateGameObject("cam");
        object.transform().position(position);
        object.transform().eulerAngles(euler);
        return object.AddComponent<engine::Camera>();
    }
    // Normalised device coordinates of a point in camera space.
    static Vector3 Ndc(const engine::Camera& camera, Vector3 cameraSpace) {
        // The w of 1 makes the matrix's translation part apply. Dividing by clip.w afterwards is
        // what makes distant points shrink under a perspective projection.
        Vector4 clip = camera.projectionMatrix() * Vector4(cameraSpace, 1.0f);
        return Vector3(clip) / clip.w;
    }
};

TEST_F(CameraMaths, PerspectiveMapsTheClipPlanesAndTheFieldOfView) {
    auto& camera = MakeCamera();
    camera.fieldOfView(60.0f);
    camera.nearClipPlane(0.5f);
    camera.farClipPlane(100.0f);
    EXPECT_NEAR(camera.aspect(), 540.0f / 960.0f, 1e-6f) << "follows the viewport until set";

    EXPECT_NEAR(Ndc(camera, {0, 0, 0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(Ndc(camera, {0, 0, 100.0f}).z, 1.0f, 1e-4f);
    // At distance d the view is 2 d tan(fov / 2) high and aspect times that wide.
    const float d = 10.0f, halfHeight = d * std::tan(glm::radians(30.0f));
    // With a 60 degree field of view, half the height at distance 10 is 10 tan 30 = 5.774, and at
    // aspect 0.5625 half the width is 3.248. That corner must land on (1, 1).
    Vector3 topRight = Ndc(camera, {halfHeight * camera.aspect(), halfHeight, d});
    EXPECT_NEAR(topRight.x, 1.0f, 1e-5f);
    EXPECT_NEAR(topRight.y, 1.0f, 1e-5f);

    // An aspect set by hand overrides the screen's until ResetAspect: the right edge at distance
    // 10 moves out to 2 * 5.774 = 11.547.
    camera.aspect(2.0f);
    EXPECT_NEAR(Ndc(camera, {2.0f * halfHeight, 0, d}).x, 1.0f, 1e-5f);
    camera.ResetAspect();
    EXPECT_NEAR(camera.aspect(), 540.0f / 960.0f, 1e-6f);
}

TEST_F(CameraMaths, OrthographicShowsItsSizeWhateverTheDistance) {
    auto& camera = MakeCamera();
    camera.orthographic(true);
    camera.orthographicSize(4.0f);
    camera.aspect(1.5f);
    // The size is half the visible height, so 4 units up is the top edge and 4 * 1.5 = 6 units
    // across is the right edge, at either depth.
    for (float z : {1.0f, 50.0f}) {
        Vector3 ndc = Ndc(camera, {6.0f, 4.0f, z});
        EXPECT_NEAR(ndc.x, 1.0f, 1e-5f);
        EXPECT_NEAR(ndc.y, 1.0f, 1e-5f);
    }
}

TEST_F(CameraMaths, WorldPointsLandInTheViewportRectangle) {
    // Looking down +z from z = -10, with the view in the right half of the lower half of the screen.
    auto& camera = MakeCamera({0, 0, -10});
    // The rectangle is in fractions of the screen: x is 0.5 * 540 = 270 and the height is 0.5 *
    // 960 = 480. The aspect then follows these pixels, not the whole screen.
    camera.rect({0.5f, 0.0f, 0.5f, 0.5f});
    Rect pixels = camera.pixelRect();
    EXPECT_FLOAT_EQ(pixels.x, 270.0f);
    EXPECT_FLOAT_EQ(pixels.width, 270.0f);
    EXPECT_FLOAT_EQ(pixels.height, 480.0f);
    EXPECT_NEAR(camera.aspect(), 270.0f / 480.0f, 1e-6f);

    Vector3 centre = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270.0f + 135.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 240.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f) << "distance ahead";
    Vector3 rightUp = camera.WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(rightUp.x, centre.x) << "+x is to the right";
    EXPECT_GT(rightUp.y, centre.y) << "+y is up";
    // The point lies 10 units behind a camera standing at z = -10, so its signed distance is
    // negative.
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -20}).z, 0.0f) << "behind the camera";

    camera.pixelRect({0, 0, 540, 960});
    EXPECT_FLOAT_EQ(camera.rect().width, 1.0f);
    EXPECT_FLOAT_EQ(camera.rect().height, 1.0f);
}

TEST_F(CameraMaths, TheViewFollowsTheCamerasPlaceAndTurn) {
    // Turned 90 degrees about y, the camera looks along +x.
    auto& camera = MakeCamera({5, 2, 0}, {0, 90, 0});
    // The point is 3 units along +x from the camera, which is straight ahead after the turn, so it
    // becomes (0, 0, 3) in camera space.
    Vector4 ahead = camera.worldToCameraMatrix() * Vector4(8, 2, 0, 1);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, 3.0f, 1e-5f);
    // A scaled camera object sees the same: scale is ignored.
    camera.transform().localScale({3, 3, 3});
    EXPECT_NEAR((camera.worldToCameraMatrix() * Vector4(8, 2, 0, 1)).z, 3.0f, 1e-5f);
}

TEST_F(CameraMaths, MainIsTheFirstEnabledCameraTaggedMain) {
    auto& plain = MakeCamera();
    // An enabled camera without the tag is no fallback: the result is null until one is tagged.
    EXPECT_EQ(engine::Camera::main(), nullptr);
    auto& tagged = MakeCamera();
    tagged.gameObject().tag("MainCamera");
    EXPECT_EQ(engine::Camera::main(), &tagged);
    tagged.enabled(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
    (void)plain;
}

}  // namespace
