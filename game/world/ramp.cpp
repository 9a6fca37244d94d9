#include "game/world/ramp.hpp"

#include <cmath>
#include <glm/ext/matrix_transform.hpp>

#include "engine/render/mesh_builder.hpp"

namespace Zephyrcraft {

std::vector<engine::Vector2> RampProfile::Surface() {
    // Worked in world units at the drawn size, from the ramp's middle: a straight slope from the
    // platform's edge, the bend turning from the slope's angle to the lip's, and the straight lip
    // to the tip. The two straight lengths follow from where the tip must be.
    const float a = glm::radians(kSlopeDegrees), b = glm::radians(kLipDegrees);
    const engine::Vector2 edge{-0.5f * kLength + kPlatform, 0.5f * kHeight};
    const engine::Vector2 tip{0.5f * kLength, kLipHeight - 0.5f * kHeight};
    const engine::Vector2 slope{std::cos(a), -std::sin(a)}, lip{std::cos(b), std::sin(b)};
    const engine::Vector2 bend{kBendRadius * (std::sin(b) + std::sin(a)), kBendRadius * (std::cos(a) - std::cos(b))};
    // slopeLength * slope + bend + lipLength * lip = tip - edge.
    const engine::Vector2 rest = tip - edge - bend;
    const float det = slope.x * lip.y - slope.y * lip.x;
    const float slopeLength = (rest.x * lip.y - rest.y * lip.x) / det;
    const engine::Vector2 bendStart = edge + slopeLength * slope;
    std::vector<engine::Vector2> world{edge, bendStart};
    for (int i = 1; i <= kBendSegments; ++i) {
        const float heading = -a + (a + b) * static_cast<float>(i) / static_cast<float>(kBendSegments);
        world.push_back(bendStart + kBendRadius * engine::Vector2{std::sin(heading) + std::sin(a), std::cos(a) - std::cos(heading)});
    }
    world.push_back(tip);
    std::vector<engine::Vector2> local;
    for (const engine::Vector2& p : world) local.push_back({p.x / kLength, p.y / kHeight});
    return local;
}

std::vector<engine::Vector2> RampProfile::Outline() {
    std::vector<engine::Vector2> outline{{-0.5f, -0.5f}, {-0.5f, 0.5f}};  // back: floor, top
    for (const engine::Vector2& p : Surface()) outline.push_back(p);
    outline.push_back({0.5f, -0.5f});  // front, floor
    return outline;
}

float RampProfile::SurfaceY(float z) {
    const std::vector<engine::Vector2> surface = Surface();
    if (z <= surface.front().x) return surface.front().y;
    for (std::size_t i = 1; i < surface.size(); ++i) {
        if (z <= surface[i].x) {
            const engine::Vector2 p = surface[i - 1], q = surface[i];
            return p.y + (q.y - p.y) * (z - p.x) / (q.x - p.x);
        }
    }
    return surface.back().y;
}

engine::Mesh RampProfile::BuildMesh() {
    // The outline is drawn in the x-y plane and extruded along z; a quarter turn about y takes
    // its x to the ramp's z and its depth across the track.
    const engine::Mesh extruded = engine::MeshBuilder::Extrude(Outline(), 1.0f);
    const engine::Matrix4 turn = glm::rotate(engine::Matrix4(1.0f), glm::radians(-90.0f), engine::Vector3(0.0f, 1.0f, 0.0f));
    return engine::MeshBuilder::Transformed(extruded, turn);
}

const std::shared_ptr<const engine::Mesh>& RampProfile::Shared() {
    static const std::shared_ptr<const engine::Mesh> mesh = std::make_shared<const engine::Mesh>(BuildMesh());
    return mesh;
}

}  // namespace Zephyrcraft
