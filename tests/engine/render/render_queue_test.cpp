#include "engine/render/render_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::Color;
using engine::MeshRenderer;
using engine::Vector3;

// A camera at the origin looking along +z, and shapes placed in front of it.
class RenderQueueBuild : public testsupport::WorldFixture {
protected:
    engine::Camera& camera = world().CreateGameObject("cam").AddComponent<engine::Camera>();

    MeshRenderer& Shape(const std::string& name, float z, Color color = Color::White(), engine::GameObject* parent = nullptr) {
        auto& object = world().CreateGameObject(name, parent);
        object.transform().position({0, 0, z});
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.material().color(color);
        return renderer;
    }
    // The names of the objects queued, in drawing order.
    std::vector<std::string> Drawn() {
        engine::RenderQueue queue;
        queue.Build(world(), camera);
        std::vector<std::string> names;
        for (const auto& item : queue.items()) names.push_back(item.source->gameObject().Name());
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(RenderQueueBuild, OnlyObjectsActiveInTheHierarchyAndEnabledAreQueued) {
    auto& parent = world().CreateGameObject("parent");
    Shape("child", 5, Color::White(), &parent);
    auto& own = Shape("own", 6);
    Shape("always", 7);
    EXPECT_EQ(Drawn(), (Names{"child", "own", "always"}));

    parent.SetActive(false);  // hides its child although the child itself stays active
    own.enabled(false);
    EXPECT_EQ(Drawn(), (Names{"always"}));

    parent.SetActive(true);
    own.enabled(true);
    own.gameObject().SetActive(false);
    EXPECT_EQ(Drawn(), (Names{"child", "always"}));
}

TEST_F(RenderQueueBuild, OpaqueNearestFirstThenTransparentByOrderAndFarthestFirst) {
    Shape("far opaque", 9);
    Shape("near opaque", 2);
    Shape("near glass", 3, {1, 1, 1, 0.5f});
    Shape("far glass", 8, {1, 1, 1, 0.5f});
    auto& overlay = Shape("front overlay", 1, {1, 1, 1, 0.5f});
    overlay.sortingOrder(1);
    Shape("behind the camera", -4);

    engine::RenderQueue queue;
    queue.Build(world(), camera);
    EXPECT_EQ(queue.opaqueCount(), 3u);
    EXPECT_EQ(Drawn(), (Names{"behind the camera", "near opaque", "far opaque", "far glass", "near glass", "front overlay"}));
    EXPECT_FALSE(queue.items()[0].transparent);
    EXPECT_TRUE(queue.items()[3].transparent);
}

TEST_F(RenderQueueBuild, ItemsCarryTheMaterialAndTheObjectsPlacement) {
    auto texture = std::make_shared<engine::Texture>(4, 2);
    auto& box = Shape("box", 4, {0.2f, 0.4f, 0.6f, 1.0f});
    box.material().mainTexture(texture);
    box.shape(engine::MeshShape::Ramp);
    box.transform().localScale({2, 3, 4});

    engine::RenderQueue queue;
    queue.Build(world(), camera);
    ASSERT_EQ(queue.items().size(), 1u);
    const auto& item = queue.items()[0];
    EXPECT_EQ(item.shape, engine::MeshShape::Ramp);
    EXPECT_EQ(item.texture, texture.get());
    EXPECT_EQ(item.color, (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_FLOAT_EQ(item.depth, 4.0f);
    engine::Vector4 corner = item.model * engine::Vector4(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.5f);
    EXPECT_FLOAT_EQ(corner.z, 6.0f);
}

TEST_F(RenderQueueBuild, SpritesNeedAPictureAndAreSizedByItsPixels) {
    auto& object = world().CreateGameObject("coin");
    object.transform().position({0, 0, 3});
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    EXPECT_TRUE(Drawn().empty()) << "nothing to show without a picture";

    sprite.sprite(std::make_shared<engine::Texture>(200, 50));
    sprite.flipX(true);
    engine::RenderQueue queue;
    queue.Build(world(), camera);
    ASSERT_EQ(queue.items().size(), 1u);
    const auto& item = queue.items()[0];
    EXPECT_TRUE(item.sprite);
    EXPECT_TRUE(item.transparent);
    EXPECT_FALSE(item.lit);
    EXPECT_FLOAT_EQ(item.model[0][0], -2.0f) << "200 pixels at 100 a unit, mirrored";
    EXPECT_FLOAT_EQ(item.model[1][1], 0.5f);

    object.SetActive(false);
    EXPECT_TRUE(Drawn().empty());
    object.SetActive(true);
    sprite.enabled(false);
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace
