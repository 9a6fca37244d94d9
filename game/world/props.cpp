/*
 * Builds the scenery's meshes from simple solids coloured from the palette, and paints two small
 * textures pixel by pixel. Each mesh goes through Once and each texture sits in a static local, so
 * both are made on first request and the same object is handed out afterwards. The meshes are
 * const, but the textures are not: a change made through a returned texture pointer shows wherever
 * that texture is used. Sky is the exception and returns a new value on each call.
 */
#include "game/world/props.hpp"

#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <vector>

#include "engine/render/mesh_builder.hpp"
#include "engine/render/texture.hpp"
#include "game/world/palette.hpp"

namespace Zephyrcraft {

namespace {

using engine::Matrix4;
using engine::Mesh;
using engine::MeshBuilder;
using engine::Vector3;

Matrix4 At(Vector3 position, Vector3 scale = Vector3(1.0f)) { return glm::scale(glm::translate(Matrix4(1.0f), position), scale); }

// Applies the scale first, then the turn about the mesh's own origin, then the move, so the
// position is neither scaled nor turned.
Matrix4 Turned(Vector3 position, float degrees, Vector3 axis, Vector3 scale = Vector3(1.0f)) {
    return glm::scale(glm::rotate(glm::translate(Matrix4(1.0f), position), glm::radians(degrees), axis), scale);
}

// A mesh made once on first use, from a function that builds it.
template <class F> const std::shared_ptr<const Mesh>& Once(F build) {
    // There is one static for each type F, and each lambda has a type of its own, so each calling
    // method gets its own mesh. Two builders of the same type, such as two plain function pointers
    // with one signature, would share the first one's result.
    static const std::shared_ptr<const Mesh> mesh = std::make_shared<const Mesh>(build());
    return mesh;
}

}  // namespace

const std::shared_ptr<const Mesh>& Props::Tree() {
    return Once([] {
        // Raised by 0.9, half its height, to stand on y = 0. The lower puff reaches down to 2.4 -
        // 1.1 = 1.3 and so hides the trunk's top at 1.8.
        const Mesh trunk = MeshBuilder::Cylinder(0.22f, 1.8f, 8);
        const Mesh puff = MeshBuilder::Sphere(1.0f, 12, 8);
        return MeshBuilder::Merge({{&trunk, At({0.0f, 0.9f, 0.0f}), Palette::Trunk},
                                   {&puff, At({0.0f, 2.4f, 0.0f}, {1.25f, 1.1f, 1.25f}), Palette::Leaves},
                                   {&puff, At({0.35f, 3.3f, 0.1f}, {0.8f, 0.75f, 0.8f}), Palette::Grass}});
    });
}

const std::shared_ptr<const Mesh>& Props::Fir() {
    return Once([] {
        const Mesh trunk = MeshBuilder::Cylinder(0.2f, 1.0f, 8);
        // One cone serves for all three tiers: scales of 1, 0.8 and 0.55 give radii of 1.3, 1.04
        // and about 0.72. Flat shading is applied after the merge, so the trunk is faceted too.
        const Mesh cone = MeshBuilder::Cone(1.3f, 2.2f, 12);
        return MeshBuilder::FlatShaded(MeshBuilder::Merge({{&trunk, At({0.0f, 0.5f, 0.0f}), Palette::Trunk},
                                                           {&cone, At({0.0f, 1.9f, 0.0f}), Palette::Leaves},
                                                           {&cone, At({0.0f, 3.0f, 0.0f}, Vector3(0.8f)), Palette::Leaves},
                                                           {&cone, At({0.0f, 3.9f, 0.0f}, Vector3(0.55f)), Palette::Grass}}));
    });
}

const std::shared_ptr<const Mesh>& Props::Coin() {
    return Once([] {
        // The parts are modelled lying flat, and the quarter turn about x makes the coin stand
        // with its faces along z.
        const Mesh disc = MeshBuilder::Cylinder(0.5f, 0.12f, 18);
        const Mesh rim = MeshBuilder::Torus(0.45f, 0.07f, 18, 6);
        // Five sides make this a pentagon. At 0.16 thick against the disc's 0.12, it stands out by
        // 0.02 on each face.
        const Mesh star = MeshBuilder::Cylinder(0.18f, 0.16f, 5);
        return MeshBuilder::Merge({{&disc, Turned(Vector3(0.0f), 90.0f, {1, 0, 0}), Palette::Coin},
                                   {&rim, Turned(Vector3(0.0f), 90.0f, {1, 0, 0}), Palette::Coin},
                                   {&star, Turned(Vector3(0.0f), 90.0f, {1, 0, 0}), Palette::RampStripe}});
    });
}

const std::shared_ptr<const Mesh>& Props::Island() {
    return Once([] {
        // The rock: a lathe narrowing to a point well below the top, faceted like cut stone.
        const Mesh rock = MeshBuilder::FlatShaded(
            MeshBuilder::Lathe({{0.0f, -9.0f}, {2.5f, -6.5f}, {5.5f, -3.5f}, {7.6f, -1.2f}, {8.0f, 0.0f}}, 9, false));
        // Wider than the rock (8.3 against 8.0) and lowered by 0.2, so its edge hangs over the
        // rock's rim and hides the seam. Its top then lies between 0.5 and 0.6 where the trees
        // are, so planting them at 0.5 sinks their feet slightly into the grass.
        const Mesh cap = MeshBuilder::Lathe({{0.0f, 0.0f}, {8.3f, 0.0f}, {8.3f, 0.35f}, {7.6f, 0.7f}, {0.0f, 0.8f}}, 24, true);
        // Copies the shared tree, building it first if nobody has asked for it yet. Tree keeps its
        // own static, so this nested first use does not clash with the island's.
        const Mesh tree = *Tree();
        const Mesh boulder = MeshBuilder::Sphere(0.9f, 10, 7);
        return MeshBuilder::Merge({{&rock, At(Vector3(0.0f)), Palette::Earth},
                                   {&cap, At({0.0f, -0.2f, 0.0f}), Palette::Grass},
                                   {&tree, At({-2.5f, 0.5f, 1.0f}), Palette::White},
                                   {&tree, At({2.8f, 0.5f, -1.8f}, Vector3(1.3f)), Palette::White},
                                   {&tree, At({1.0f, 0.5f, 3.5f}, Vector3(0.8f)), Palette::White},
                                   {&boulder, At({-4.5f, 0.6f, -2.0f}, {1.2f, 0.8f, 1.0f}), Palette::Rock}});
    });
}

const std::shared_ptr<const Mesh>& Props::Cloud() {
    return Once([] {
        const Mesh puff = MeshBuilder::Sphere(1.0f, 12, 8);
        // Each puff's height and vertical radius are matched so that all four end at y = -1.6 (0.4
        // - 2.0, -0.2 - 1.4, -0.1 - 1.5, -0.6 - 1.0). Moving one alone would break the level
        // underside.
        return MeshBuilder::Merge({{&puff, At({0.0f, 0.4f, 0.0f}, {2.4f, 2.0f, 2.0f}), Palette::Cloud},
                                   {&puff, At({-2.4f, -0.2f, 0.2f}, {1.8f, 1.4f, 1.6f}), Palette::Cloud},
                                   {&puff, At({2.5f, -0.1f, -0.1f}, {2.0f, 1.5f, 1.7f}), Palette::Cloud},
                                   {&puff, At({0.6f, -0.6f, 0.6f}, {3.0f, 1.0f, 1.6f}), Palette::Cloud}});
    });
}

const std::shared_ptr<const Mesh>& Props::Rock() {
    // The sphere is kept coarse on purpose of its look: with flat shading its few faces read as
    // cut stone.
    return Once([] { return MeshBuilder::Tinted(MeshBuilder::FlatShaded(MeshBuilder::Sphere(0.75f, 7, 5)), Palette::Rock); });
}

const std::shared_ptr<const Mesh>& Props::Stripe() {
    return Once([] { return MeshBuilder::Tinted(MeshBuilder::RoundedBox({6.0f, 0.06f, 0.5f}, 0.03f, 1), Palette::White); });
}

const std::shared_ptr<const Mesh>& Props::Flag() {
    return Once([] {
        const Mesh pole = MeshBuilder::Cylinder(0.06f, 3.0f, 8);
        const Mesh knob = MeshBuilder::Sphere(0.1f, 8, 6);
        // Placed at x = 0.05, just inside the pole's radius of 0.06, so the cloth touches the
        // pole.
        const Mesh pennant = MeshBuilder::Extrude({{0.0f, 0.0f}, {1.0f, 0.3f}, {0.0f, 0.6f}}, 0.04f);
        return MeshBuilder::Merge({{&pole, At({0.0f, 1.5f, 0.0f}), Palette::White},
                                   {&knob, At({0.0f, 3.05f, 0.0f}), Palette::Coin},
                                   {&pennant, At({0.05f, 2.3f, 0.0f}), Palette::Pink}});
    });
}

const std::shared_ptr<const Mesh>& Props::PaperPlane() {
    return Once([] {
        // Two wings folded down from a keel, each a thin extruded triangle.
        const Mesh wing = MeshBuilder::Extrude({{0.0f, 0.5f}, {0.45f, -0.5f}, {0.0f, -0.35f}}, 0.02f);
        // The matrices act from right to left: the wing is tilted about its keel, then laid down
        // by the quarter turn, which takes the nose from y = 0.5 to z = -0.5. A tilt of 12 degrees
        // puts the tip 0.45 * sin 12, about 0.09, below the keel; 168 degrees gives the same drop
        // on the other side.
        return MeshBuilder::Merge({{&wing, Turned(Vector3(0.0f), -90.0f, {1, 0, 0}) * Turned(Vector3(0.0f), 12.0f, {0, 1, 0}), Palette::White},
                                   {&wing, Turned(Vector3(0.0f), -90.0f, {1, 0, 0}) * Turned(Vector3(0.0f), 168.0f, {0, 1, 0}) *
                                               glm::scale(Matrix4(1.0f), {1.0f, 1.0f, -1.0f}),
                                    Palette::Pink}});
    });
}

const std::shared_ptr<engine::Texture>& Props::Daisies() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        constexpr int kSize = 64;
        auto t = std::make_shared<engine::Texture>(kSize, kSize);
        // A handful of flowers: five round petals round a gold centre.
        const float flowers[][3] = {{14, 16, 6}, {44, 12, 5}, {30, 36, 7}, {52, 46, 5}, {12, 50, 5}};
        // Each row holds a centre and a reach. Every flower ends short of the texture's border
        // (the nearest at 12 - 5 = 7), so none is cut where the texture repeats.
        for (const auto& f : flowers) {
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const float dx = static_cast<float>(x) - f[0], dy = static_cast<float>(y) - f[1];
                    const float d = std::sqrt(dx * dx + dy * dy), r = f[2];
                    // The gold centre stays smaller than the notches between petals, which lie at
                    // 0.7 - 0.3 = 0.4 of r. For r = 7 that is 2.66 against 2.8, so white always
                    // surrounds it. The continue keeps the petals from painting over it.
                    if (d < 0.38f * r) {
                        t->SetPixel(x, y, Palette::Coin);
                        continue;
                    }
                    const float angle = std::atan2(dy, dx);
                    const float petal = r * (0.7f + 0.3f * std::cos(5.0f * angle));
                    if (d < petal) t->SetPixel(x, y, Palette::White);
                }
            }
        }
        t->name("Daisies");
        return t;
    }();
    return texture;
}

const std::shared_ptr<engine::Texture>& Props::GrassTiles() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        // Big enough squares that filtering only softens their edges.
        constexpr int kSize = 32, kCell = 16;
        auto t = std::make_shared<engine::Texture>(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            // Two by two cells: (0, 0) gives an even sum and plain grass, (20, 5) gives 1 and the
            // light tone. The even number of cells each way keeps the checks alternating across
            // repeats.
            for (int x = 0; x < kSize; ++x) t->SetPixel(x, y, ((x / kCell + y / kCell) % 2) != 0 ? Palette::GrassLight : Palette::Grass);
        }
        t->name("Grass tiles");
        return t;
    }();
    return texture;
}

engine::Environment Props::Sky() {
    // Below the horizon the sky is the haze too, so a far plane at the fog's end leaves no seam.
    engine::Environment sky = engine::Environment::Outdoor(Palette::SkyTop, Palette::SkyHorizon, Palette::SkyHorizon, 40.0f, 260.0f);
    // Set after Outdoor, whose result fills the whole environment and would overwrite the sun's
    // fields.
    sky.sun = true;
    sky.sunColor = Palette::Sun;
    sky.sunDirection = {-0.22f, 0.16f, 1.0f};
    return sky;
}

}  // namespace Zephyrcraft
