/*
 * Builds four wearable models out of simple solids. Each method shapes its parts, places them with
 * At, gives each part a colour and merges them into one mesh. The result sits in a static local,
 * so the work is done on the first call and later calls return a reference to the same pointer. In
 * the shared frame y runs up, the front is towards +z, and left and right parts differ in the sign
 * of x.
 */
#include "game/world/outfit_meshes.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <vector>

#include "engine/render/mesh_builder.hpp"
#include "game/world/palette.hpp"

namespace Zephyrcraft {

namespace {

using engine::Matrix4;
using engine::MeshBuilder;
using engine::Vector3;

// Scales about the part's own origin first and moves it afterwards, so the position is not scaled.
// With position (-0.31, 0.29, 0) and scale (1, 0.9, 1), the point (0, 0.1, 0) lands at (-0.31,
// 0.38, 0).
Matrix4 At(Vector3 position, Vector3 scale = Vector3(1.0f)) {
    return glm::scale(glm::translate(Matrix4(1.0f), position), scale);
}

std::shared_ptr<const engine::Mesh> Share(engine::Mesh mesh) { return std::make_shared<const engine::Mesh>(std::move(mesh)); }

// The torso is deeper than wide's two thirds: garments are lathed round and flattened front to back.
constexpr float kDepth = 0.72f;

// Each profile point is a radius and a height, listed from the hem up to the neck.
engine::Mesh Body(std::vector<engine::Vector2> profile) { return MeshBuilder::Lathe(profile, 24, true); }

}  // namespace

const std::shared_ptr<const engine::Mesh>& OutfitMeshes::TShirt() {
    static const auto mesh = [] {
        // The widest ring is 0.305 to each side; kDepth leaves it 0.305 * 0.72, about 0.22, to the
        // front and back.
        const engine::Mesh body = Body({{0.296f, -0.12f}, {0.305f, -0.04f}, {0.305f, 0.24f}, {0.28f, 0.35f}, {0.18f, 0.41f}, {0.12f, 0.42f}});
        // The sleeve's centre lies at the body's side, so its inner half sinks into the cloth and
        // leaves no gap at the shoulder.
        const engine::Mesh sleeve = MeshBuilder::Sphere(0.105f, 12, 8);
        return Share(MeshBuilder::Merge({
            {&body, At({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, kDepth}), engine::Color::White()},
            {&sleeve, At({-0.31f, 0.29f, 0.0f}, {1.0f, 0.9f, 1.0f}), engine::Color::White()},
            {&sleeve, At({0.31f, 0.29f, 0.0f}, {1.0f, 0.9f, 1.0f}), engine::Color::White()},
        }));
    }();
    return mesh;
}

const std::shared_ptr<const engine::Mesh>& OutfitMeshes::Hoodie() {
    static const auto mesh = [] {
        const engine::Mesh body = Body({{0.31f, -0.21f}, {0.322f, -0.12f}, {0.322f, 0.24f}, {0.29f, 0.36f}, {0.19f, 0.42f}, {0.13f, 0.43f}});
        // Squashed to half-sizes of 0.23, 0.15 and 0.14, and set behind the neck.
        const engine::Mesh hood = MeshBuilder::Sphere(0.2f, 16, 10);
        // The cloth's front is at 0.322 * 0.72, about 0.23, and the pocket is centred at 0.225, so
        // only its front part stands out.
        const engine::Mesh pocket = MeshBuilder::RoundedBox({0.30f, 0.13f, 0.05f}, 0.03f, 2);
        const engine::Mesh cord = MeshBuilder::Capsule(0.012f, 0.14f, 6, 2);
        const engine::Mesh sleeve = MeshBuilder::Sphere(0.115f, 12, 8);
        return Share(MeshBuilder::Merge({
            {&body, At({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, kDepth}), engine::Color::White()},
            {&hood, At({0.0f, 0.40f, -0.15f}, {1.15f, 0.75f, 0.7f}), {0.9f, 0.9f, 0.9f, 1.0f}},
            {&pocket, At({0.0f, -0.07f, 0.225f}), {0.82f, 0.82f, 0.82f, 1.0f}},
            {&cord, At({-0.05f, 0.30f, 0.19f}), Palette::White},
            {&cord, At({0.05f, 0.30f, 0.19f}), Palette::White},
            {&sleeve, At({-0.32f, 0.29f, 0.0f}), engine::Color::White()},
            {&sleeve, At({0.32f, 0.29f, 0.0f}), engine::Color::White()},
        }));
    }();
    return mesh;
}

const std::shared_ptr<const engine::Mesh>& OutfitMeshes::Sweater() {
    static const auto mesh = [] {
        const engine::Mesh body = Body({{0.30f, -0.17f}, {0.312f, -0.10f}, {0.312f, 0.24f}, {0.285f, 0.35f}, {0.18f, 0.40f}});
        // Begins at height 0.37, below the body's last ring at 0.40, so the two overlap.
        const engine::Mesh collar = MeshBuilder::Lathe({{0.16f, 0.37f}, {0.165f, 0.46f}, {0.135f, 0.49f}}, 20, true);
        // Shares the radius of the body's lowest ring and its kDepth scale, so it follows the same
        // oval.
        const engine::Mesh hem = MeshBuilder::Torus(0.30f, 0.035f, 24, 8);
        const engine::Mesh sleeve = MeshBuilder::Sphere(0.11f, 12, 8);
        return Share(MeshBuilder::Merge({
            {&body, At({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, kDepth}), engine::Color::White()},
            {&collar, At({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.85f}), {0.92f, 0.92f, 0.92f, 1.0f}},
            {&hem, At({0.0f, -0.16f, 0.0f}, {1.0f, 1.0f, kDepth}), {0.88f, 0.88f, 0.88f, 1.0f}},
            {&sleeve, At({-0.31f, 0.29f, 0.0f}), engine::Color::White()},
            {&sleeve, At({0.31f, 0.29f, 0.0f}), engine::Color::White()},
        }));
    }();
    return mesh;
}

const std::shared_ptr<const engine::Mesh>& OutfitMeshes::Jetpack() {
    static const auto mesh = [] {
        const engine::Mesh tank = MeshBuilder::Capsule(0.13f, 0.58f, 16, 4);
        const engine::Mesh plate = MeshBuilder::RoundedBox({0.40f, 0.42f, 0.07f}, 0.03f, 2);
        const engine::Mesh nozzle = MeshBuilder::Cone(0.10f, 0.16f, 14);
        const engine::Mesh fin = MeshBuilder::Extrude({{0.0f, 0.0f}, {0.18f, -0.08f}, {0.18f, 0.18f}, {0.0f, 0.28f}}, 0.035f);
        // Multiplied on the right of At, so the cone is turned over about its own origin before it
        // is moved into place.
        const Matrix4 down = glm::rotate(At({0.0f, 0.0f, 0.0f}), glm::radians(180.0f), Vector3(1, 0, 0));
        // A half turn about y sends the fin's outer edge from x = 0.18 to -0.18, so it points
        // outwards on the left. Being a rotation and not a negative scale, it keeps the winding of
        // the faces.
        const Matrix4 mirror = glm::rotate(Matrix4(1.0f), glm::radians(180.0f), Vector3(0, 1, 0));
        return Share(MeshBuilder::Merge({
            {&plate, At({0.0f, 0.14f, -0.21f}), {0.9f, 0.9f, 0.9f, 1.0f}},
            {&tank, At({-0.12f, 0.14f, -0.31f}), engine::Color::White()},
            {&tank, At({0.12f, 0.14f, -0.31f}), engine::Color::White()},
            {&nozzle, At({-0.12f, -0.19f, -0.31f}) * down, Palette::Outline},
            {&nozzle, At({0.12f, -0.19f, -0.31f}) * down, Palette::Outline},
            {&fin, At({-0.245f, 0.0f, -0.31f}) * mirror, engine::Color::White()},
            {&fin, At({0.245f, 0.0f, -0.31f}), engine::Color::White()},
        }));
    }();
    return mesh;
}

}  // namespace Zephyrcraft
