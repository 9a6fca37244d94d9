/*
 * Stateless helpers for bearings, layers, textures and keys, plus the stored screen orientation.
 * The angle functions build on one another: Bearing gives degrees on the horizontal plane,
 * GetAngleAlongYAxis rounds and snaps them, and RotateObjectToFaceAlongYAxis writes the result
 * through SetRotationOnYAxis. Angles are in degrees except in RotateTexture, which takes radians.
 */
#include "lumenfox/utils/common_functions.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_context.hpp"

namespace Lumenfox::Utils {

namespace {

// The nearest integer, halves to even (the default rounding mode).
int RoundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }

// atan2 measures from +x towards +z, so subtracting it from a quarter turn gives 0 along +z and 90
// along +x. A target along -x has atan2 = 180 degrees and yields 90 - 180 = -90.
float Bearing(engine::Vector3 position, engine::Vector3 targetPosition) {
    engine::Vector3 d = targetPosition - position;
    d.y = 0.0f;
    const float length = glm::length(d);
    // Points closer than this on the plane count as the same place: d becomes zero, atan2(0, 0) is
    // 0 and the bearing is 90.
    if (length > 1e-5f) d /= length;
    else d = engine::Vector3(0.0f);
    return (std::numbers::pi_v<float> / 2.0f - std::atan2(d.z, d.x)) * 57.29578f;
}

}  // namespace

float CommonFunctions::GetFloatAngleAlongYAxis(engine::Vector3 position, engine::Vector3 targetPosition, int angleOffset) {
    return static_cast<float>(angleOffset) + Bearing(position, targetPosition);
}

int CommonFunctions::GetAngleAlongYAxis(engine::Vector3 position, engine::Vector3 targetPosition, int angleOffset, int angleSnap) {
    if (angleSnap == 0) throw std::invalid_argument("GetAngleAlongYAxis: angleSnap must not be 0");
    const int bearing = RoundToInt(Bearing(position, targetPosition));
    // The offset is added after snapping, so it need not be a multiple of angleSnap. With a snap
    // of 90, a bearing of 130 gives round(1.44) = 1 and so 90; 45 gives round(0.5) = 0, but 135
    // gives round(1.5) = 2 and so 180.
    return angleOffset + angleSnap * RoundToInt(static_cast<float>(bearing) / static_cast<float>(angleSnap));
}

void CommonFunctions::SetRotationOnYAxis(engine::Transform& a_transform, float angle) {
    const engine::Vector3 e = a_transform.localEulerAngles();
    a_transform.localEulerAngles({e.x, angle, e.z});
}

void CommonFunctions::RotateObjectToFaceAlongYAxis(engine::Transform& a_transform, engine::Vector3 targetPosition,
                                                   int angleOffset, int clampAngle) {
    if (clampAngle == 0) throw std::invalid_argument("RotateObjectToFaceAlongYAxis: clampAngle must not be 0");
    const int angle = GetAngleAlongYAxis(a_transform.position(), targetPosition, angleOffset, 90);
    const float clamped = static_cast<float>(angle) / static_cast<float>(clampAngle) * static_cast<float>(clampAngle);
    SetRotationOnYAxis(a_transform, static_cast<float>(static_cast<int>(clamped)));
}

void CommonFunctions::SetLayer(engine::GameObject& obj, int newLayer, bool recursively) {
    obj.layer(newLayer);
    if (!recursively) return;
    // Depth first: each child sets its own layer and then passes the call on to its children.
    for (engine::GameObject* child : obj.children()) SetLayer(*child, newLayer, true);
}

void CommonFunctions::SetLayerRecursively(engine::GameObject* obj, int newLayer) {
    if (obj) SetLayer(*obj, newLayer, true);
}

// The sum equals the combined mask only while the values share no bits: 1 and 4 give 5, but 1
// given twice gives 2, which is another bit.
int CommonFunctions::GetTotalMaskBitValue(std::span<const int> arr) {
    int total = 0;
    for (int v : arr) total += v;
    return total;
}

engine::Vector3 CommonFunctions::RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot, engine::Vector3 angles) {
    // The offset from the pivot is what gets rotated; adding the pivot back puts the point in its
    // original frame.
    return pivot + engine::EulerToQuaternion(angles) * (point - pivot);
}

float CommonFunctions::GetPlayerForwardFacingAngle(const engine::Transform& objTransform) {
    engine::Vector3 forward = objTransform.forward();
    forward.y = 0.0f;
    // Looking straight up or down leaves no horizontal direction to measure.
    if (glm::length(forward) <= 1e-5f) return 0.0f;
    const float yaw = std::atan2(forward.x, forward.z) * 57.29578f;
    // atan2 gives -180 to 180; the trip through a quaternion brings the angle into the range
    // QuaternionToEuler uses, so -90 comes back as 270.
    return engine::QuaternionToEuler(engine::EulerToQuaternion({0.0f, yaw, 0.0f})).y;
}

std::shared_ptr<engine::Texture> CommonFunctions::RotateTexture(const engine::Texture& tex, float phi) {
    const int w = tex.width(), h = tex.height();
    auto result = std::make_shared<engine::Texture>(w, h, engine::Color::Clear());
    const float s = std::sin(phi), c = std::cos(phi);
    const int halfW = w / 2, halfH = h / 2;
    // Walks the target pixels and looks up the source pixel for each, so the turned image has no
    // holes. The half sizes are whole numbers: a width of 5 turns about column 2.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const float dx = static_cast<float>(x - halfW), dy = static_cast<float>(y - halfH);
            const int sx = RoundToInt(s * dy + c * dx + static_cast<float>(halfW));
            const int sy = RoundToInt(c * dy - s * dx + static_cast<float>(halfH));
            // GetPixel answers transparent black outside the source.
            result->SetPixel(x, y, tex.GetPixel(sx, sy));
        }
    }
    return result;
}

OrientationSettings& CommonFunctions::Orientation() {
    static engine::WorldLocal<OrientationSettings> settings;
    return settings.get();
}

void CommonFunctions::ChangeScreenOrientation(ScreenOrientation screenOrientation) {
    OrientationSettings& o = Orientation();
    // Other orientations leave the four autorotate flags as they were.
    if (screenOrientation == ScreenOrientation::Portrait || screenOrientation == ScreenOrientation::LandscapeLeft) {
        o.autorotateToPortrait = false;
        o.autorotateToPortraitUpsideDown = false;
        o.autorotateToLandscapeLeft = true;
        o.autorotateToLandscapeRight = false;
    }
    o.orientation = screenOrientation;
}

std::vector<engine::GameObject*> CommonFunctions::GetDontDestroyOnLoadObjects() {
    std::vector<engine::GameObject*> kept;
    engine::World* world = engine::World::Current();
    if (!world) return kept;
    // Looks at root objects only; children are not listed separately.
    for (engine::GameObject* root : world->RootObjects())
        if (root->survivesSceneLoad()) kept.push_back(root);
    return kept;
}

std::string CommonFunctions::GetUniqueKey(int a_Size) {
    if (a_Size < 0) throw std::invalid_argument("GetUniqueKey: a_Size must not be negative");
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
    std::vector<unsigned char> bytes(static_cast<std::size_t>(a_Size) * 4u);
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from what is already filled. A size of 0 skips it and returns an empty key.
    while (filled < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "GetUniqueKey: getrandom");
        }
        filled += static_cast<std::size_t>(n);
    }
    std::string key(static_cast<std::size_t>(a_Size), '\0');
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Four bytes per character, lowest first whatever the machine's byte order. Bytes 0, 1, 0,
        // 0 make 256, and 256 mod 62 = 8 picks 'i'. The 62 must match the number of characters in
        // kAlphabet, whose array also holds a closing zero.
        const std::uint32_t value = static_cast<std::uint32_t>(bytes[4 * i]) | (static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8) |
                                    (static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16) |
                                    (static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24);
        key[i] = kAlphabet[value % 62u];
    }
    return key;
}

}  // namespace Lumenfox::Utils
