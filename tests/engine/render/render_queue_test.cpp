/*
 * Checks how the renderers of a world become a draw queue: which are left out, how the rest are
 * ordered, what each item carries and how items are grouped into batches. Tests place objects
 * around a camera at the origin, build a queue and read its items and counts. One fixture compares
 * object names in drawing order, the other lets many objects share meshes and materials to test
 * culling and batching. Batches are ranges over the item list, and instance data runs parallel to
 * it, so both depend on the final order of the items.
 */
#include "engine/render/render_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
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

    // The name is what the expected lists compare, so shapes within a test need different ones.
    MeshRenderer& Shape(const std::string& name, float z, Color color = Color::White(), engine::GameObject* parent = nullptr) {
        auto& object = world().CreateGameObject(name, parent);
        object.transform().position({0, 0, z});
        auto& renderer = object.AddComponent<MeshRenderer>();
        // The renderer gets a material of its own here, so the colour does not spread to other
        // shapes.
        renderer.material().color(color);
        return renderer;
    }
    // The names of the objects queued, in drawing order.
    std::vector<std::string> Drawn() {
        // Built anew at each call, so the list follows any switch flipped since the last one.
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
    // All three are opaque, so they come nearest first, at depths 5, 6 and 7.
    EXPECT_EQ(Drawn(), (Names{"child", "own", "always"}));

    parent.SetActive(false);  // hides its child although the child itself stays active
    own.enabled(false);
    EXPECT_EQ(Drawn(), (Names{"always"}));

    parent.SetActive(true);
    own.enabled(true);
    // The component is enabled again by now, so this tests the object's own switch apart from the
    // component's.
    own.gameObject().SetActive(false);
    EXPECT_EQ(Drawn(), (Names{"child", "always"}));
}

TEST_F(RenderQueueBuild, OpaqueNearestFirstThenTransparentByOrderAndFarthestFirst) {
    Shape("far opaque", 9);
    Shape("near opaque", 2);
    // An alpha below 1 is what moves a shape from the opaque part to the transparent one.
    Shape("near glass", 3, {1, 1, 1, 0.5f});
    Shape("far glass", 8, {1, 1, 1, 0.5f});
    auto& overlay = Shape("front overlay", 1, {1, 1, 1, 0.5f});
    overlay.sortingOrder(1);
    Shape("behind the camera", -4);

    engine::RenderQueue queue;
    queue.Build(world(), camera);
    EXPECT_EQ(queue.opaqueCount(), 2u);
    EXPECT_EQ(queue.culledCount(), 1u) << "nothing behind the camera is drawn";
    // The opaque shapes come at depths 2 and 9, which lets near ones hide far ones early. The
    // glass follows at 8 and then 3, so that the nearer pane blends over the farther, and the
    // overlay with its sorting order of 1 closes the list.
    EXPECT_EQ(Drawn(), (Names{"near opaque", "far opaque", "far glass", "near glass", "front overlay"}));
    EXPECT_FALSE(queue.items()[0].transparent);
    // The transparent part starts at index 2, right after the two opaque items.
    EXPECT_TRUE(queue.items()[3].transparent);
}

TEST_F(RenderQueueBuild, ItemsCarryTheMaterialAndTheObjectsPlacement) {
    auto texture = std::make_shared<engine::Texture>(4, 2);
    auto& box = Shape("box", 4, {0.2f, 0.4f, 0.6f, 1.0f});
    box.material().mainTexture(texture);
    box.shape(engine::MeshShape::Capsule);
    box.transform().localScale({2, 3, 4});

    engine::RenderQueue queue;
    queue.Build(world(), camera);
    ASSERT_EQ(queue.items().size(), 1u);
    const auto& item = queue.items()[0];
    EXPECT_EQ(item.mesh, engine::Mesh::Shared(engine::MeshShape::Capsule).get());
    EXPECT_EQ(item.texture, texture.get());
    EXPECT_EQ(item.color, (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    // The camera sits at the origin looking along +z, so the depth equals the z position.
    EXPECT_FLOAT_EQ(item.depth, 4.0f);
    // The corner is scaled by (2, 3, 4) to (1, 1.5, 2) and then moved 4 along z, which gives z =
    // 6. Moving before scaling would give 18.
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
    // The sprite counts as transparent although no colour was set on it.
    EXPECT_TRUE(item.transparent);
    EXPECT_FALSE(item.lit);
    EXPECT_FLOAT_EQ(item.model[0][0], -2.0f) << "200 pixels at 100 a unit, mirrored";
    // The height is 50 pixels at 100 a unit, and mirroring across x leaves it positive.
    EXPECT_FLOAT_EQ(item.model[1][1], 0.5f);

    object.SetActive(false);
    EXPECT_TRUE(Drawn().empty());
    object.SetActive(true);
    // The object is active again, so only the component's switch can hide the sprite now.
    sprite.enabled(false);
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace

namespace {

using engine::MeshRenderer;

// Takes the mesh and material from the caller, so that many objects can share them and batching
// has something to join.
class RenderQueueScale : public testsupport::WorldFixture {
protected:
    engine::Camera& camera = world().CreateGameObject("cam").AddComponent<engine::Camera>();

    MeshRenderer& Put(engine::Vector3 at, const std::shared_ptr<const engine::Mesh>& mesh, const std::shared_ptr<engine::Material>& material) {
        auto& object = world().CreateGameObject("thing");
        object.transform().position(at);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh(mesh);
        // Keeps the very material passed in, whereas material() would give the renderer its own
        // copy.
        renderer.sharedMaterial(material);
        return renderer;
    }
};

TEST_F(RenderQueueScale, WhatLiesOutsideTheViewOrOnAnUndrawnLayerIsLeftOut) {
    auto mesh = engine::Mesh::Shared(engine::MeshShape::Box);
    auto material = std::make_shared<engine::Material>();
    Put({0, 0, 10}, mesh, material);     // straight ahead
    Put({0, 0, -10}, mesh, material);    // behind
    Put({40, 0, 10}, mesh, material);    // far off to the side
    Put({0, 0, 2000}, mesh, material);   // past the far plane
    Put({3.5f, 0, 10}, mesh, material);  // its centre outside, its edge just inside
    auto& hidden = Put({0, 1, 12}, mesh, material);
    hidden.gameObject().layer(5);

    engine::RenderQueue queue;
    queue.Build(world(), camera);
    // Of the six objects, the one behind, the one to the side and the one past the far plane are
    // culled. The one ahead, the one at the edge and the one on layer 5 remain.
    EXPECT_EQ(queue.items().size(), 3u);
    EXPECT_EQ(queue.culledCount(), 3u);

    // Clears bit 5 and leaves every other layer drawn.
    camera.cullingMask(~(1u << 5));
    // Building again with the same queue must replace its contents, otherwise the earlier three
    // items would still be counted.
    queue.Build(world(), camera);
    EXPECT_EQ(queue.items().size(), 2u) << "layer 5 is masked out";
    EXPECT_FALSE(camera.Draws(5));
    // A 32-bit mask has no bit 40, and shifting that far is undefined in C++, so the answer must
    // not come from a plain shift.
    EXPECT_FALSE(camera.Draws(40)) << "no such layer";
}

TEST_F(RenderQueueScale, RepeatsOfAMeshAndMaterialShareOneBatchWhateverTheirColour) {
    // Ten props of 180 repeats each in front of the camera, and 200 boxes in twenty colours.
    std::vector<std::shared_ptr<const engine::Mesh>> props;
    // Each sphere gets a different first argument, from 6 to 15, so these are ten separate meshes.
    for (int m = 0; m < 10; ++m) props.push_back(std::make_shared<const engine::Mesh>(engine::Mesh::Sphere(6 + m, 4)));
    auto shared = std::make_shared<engine::Material>();
    // The mesh changes with every object, so equal ones are never neighbours when added, and the
    // queue has to bring them together itself.
    for (int i = 0; i < 1800; ++i) Put({(static_cast<float>(i % 30) - 15.0f) * 0.5f, static_cast<float>(i / 30 % 10), 40.0f + static_cast<float>(i / 300)}, props[static_cast<std::size_t>(i % 10)], shared);
    for (int i = 0; i < 200; ++i) {
        auto& box = Put({(static_cast<float>(i % 20) - 10.0f) * 0.5f, -3.0f, 30.0f}, engine::Mesh::Shared(engine::MeshShape::Box), shared);
        box.material().color({static_cast<float>(i % 20) / 20.0f, 0.5f, 0.5f, 1.0f});  // each its own copy
    }
    // A glowing material draws apart from the plain ones.
    auto glowing = std::make_shared<engine::Material>();
    glowing->emission({0.3f, 0.2f, 0.0f, 1.0f});
    Put({0, 2, 20}, engine::Mesh::Shared(engine::MeshShape::Box), glowing);
    // So does a mirrored box, whose triangles wind the other way.
    Put({1, 2, 20}, engine::Mesh::Shared(engine::MeshShape::Box), shared).transform().localScale({-1, 1, 1});

    engine::RenderQueue queue;
    queue.Build(world(), camera);
    ASSERT_EQ(queue.items().size(), 2002u);
    // Ten for the props, one for all the plain boxes, one for the glowing box and one for the
    // mirrored box. The twenty colours add none, as colour travels with each instance.
    EXPECT_EQ(queue.batches().size(), 13u);
    EXPECT_EQ(queue.opaqueBatchCount(), 13u);
    std::size_t covered = 0;
    for (const auto& batch : queue.batches()) {
        const auto& first = queue.items()[batch.first];
        // A batch is drawn with one mesh and one winding, so each of its items must agree with the
        // first.
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            EXPECT_EQ(queue.items()[i].mesh, first.mesh);
            EXPECT_EQ(queue.items()[i].mirrored, first.mirrored);
        }
        covered += batch.count;
    }
    // The batch counts must add up to the whole list, or some items would be drawn twice or not at
    // all.
    EXPECT_EQ(covered, queue.items().size());
    // The instance data follows the items: a box's colour and the mirrored one's normal matrix.
    ASSERT_EQ(queue.instances().size(), queue.items().size());
    for (std::size_t i = 0; i < queue.items().size(); ++i) {
        ASSERT_EQ(queue.instances()[i].color, queue.items()[i].color);
        if (queue.items()[i].mirrored) {
            // Normals are transformed by the inverse transpose, and for a scale of -1 that is
            // again -1.
            EXPECT_FLOAT_EQ(queue.instances()[i].normal[0].x, -1.0f);
        }
    }
}

TEST_F(RenderQueueScale, AnObjectScaledToNothingIsNotQueued) {
    auto& flat = Put({0, 0, 5}, engine::Mesh::Shared(engine::MeshShape::Box), std::make_shared<engine::Material>());
    // One zero is enough: the box has no volume left and its matrix has no inverse to take normals
    // from.
    flat.transform().localScale({1, 0, 1});
    engine::RenderQueue queue;
    queue.Build(world(), camera);
    EXPECT_TRUE(queue.items().empty());
}

}  // namespace
