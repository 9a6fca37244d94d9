#include "game/player/camera_follow.hpp"

#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tweens.hpp"
#include "game/player/player_controller.hpp"

namespace Zephyrcraft {

namespace {

// Farther below the character than this, the surface no longer frames it.
constexpr float kSurfaceReach = 30.0f;

// Whether a collider belongs to the object `root` or one below it.
bool Within(const engine::Collider& collider, const engine::GameObject* root) {
    if (!root) return false;
    for (const engine::Transform* t = &collider.transform(); t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

}  // namespace

void CameraFollow::Awake() {
    const engine::GameObject* followed = player.Get();
    initialOffset = transform().position() - (followed ? followed->transform().position() : engine::Vector3(0.0f));
    initialPosition = transform().position();
    initialRotation = transform().rotation();
    if (const auto* camera = GetComponent<engine::Camera>()) baseFieldOfView_ = camera->fieldOfView();
}

void CameraFollow::OnEnable() {
    engine::Tweens::Kill(transform());
    transform().position(initialPosition);
    transform().rotation(initialRotation);
    offset = initialOffset;
    sliding_ = true;
    slope_ = surfaceTurn();
    kickLeft_ = 0.0f;
    if (auto* camera = GetComponent<engine::Camera>()) camera->fieldOfView(baseFieldOfView_);
    launchListener_ = PlayerController::OnLaunchCharacter.Subscribe([this] { changeCameraRotation(); });
    groundedListener_ = PlayerController::OnGroundedCharacter.Subscribe([this] { changeCameraRotationForGrounded(); });
}

void CameraFollow::OnDisable() {
    launchListener_.Reset();
    groundedListener_.Reset();
    if (auto* camera = GetComponent<engine::Camera>()) camera->fieldOfView(baseFieldOfView_);
}

void CameraFollow::FixedUpdate() {
    easeSlope(world().time().fixedDeltaTime());
    follow(false);
}

// Again once the frame's physics steps have moved the character: the steps run after the fixed
// updates, so the position taken there is a step old, and at flight speed (hundreds of metres a
// second) a step is many metres: the drawn character would shrink into the distance.
void CameraFollow::LateUpdate() {
    follow(true);
    kick();
}

void CameraFollow::easeSlope(float seconds) {
    if (!sliding_) return;
    const float k = 1.0f - std::exp(-seconds / kSlopeEaseSeconds);
    slope_ = glm::normalize(glm::slerp(slope_, surfaceTurn(), k));
}

engine::Quaternion CameraFollow::surfaceTurn() const {
    const engine::Transform* followed = target.Get();
    if (!followed) return {1.0f, 0.0f, 0.0f, 0.0f};
    const engine::Vector3 up(0.0f, 1.0f, 0.0f);
    engine::Physics::RaycastAll(followed->position(), -up, kSurfaceReach, hits_);
    for (const engine::RaycastHit& hit : hits_) {
        const engine::Collider* collider = hit.collider();
        if (!collider || collider->isTrigger() || Within(*collider, player.Get())) continue;
        // A surface facing down or sideways is no floor to frame.
        if (hit.normal.y < 0.2f) break;
        return glm::rotation(up, glm::normalize(hit.normal));
    }
    return {1.0f, 0.0f, 0.0f, 0.0f};
}

engine::Vector3 CameraFollow::clear(const engine::Vector3& from, const engine::Vector3& wanted) const {
    const engine::Vector3 way = wanted - from;
    const float length = glm::length(way);
    if (length < 1e-4f) return wanted;
    const engine::Vector3 dir = way / length;
    engine::Physics::RaycastAll(from, dir, length + kClearance, hits_);
    for (const engine::RaycastHit& hit : hits_) {
        const engine::Collider* collider = hit.collider();
        if (!collider || collider->isTrigger() || Within(*collider, player.Get())) continue;
        return from + dir * std::max(hit.distance - kClearance, 0.0f);
    }
    return wanted;
}

void CameraFollow::follow(bool keepClear) {
    const engine::Transform* followed = target.Get();
    if (!followed) return;
    const engine::Vector3 at = followed->position();
    const engine::Vector3 wanted = at + (sliding_ ? slope_ * offset : offset);
    if (sliding_) transform().rotation(slope_ * initialRotation);
    // Only the frame's last placement is drawn: it alone needs the way to the character clear.
    transform().position(keepClear ? clear(at, wanted) : wanted);
}

void CameraFollow::kick() {
    if (kickLeft_ <= 0.0f) return;
    kickLeft_ = std::max(kickLeft_ - world().time().deltaTime(), 0.0f);
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) return;
    // Out fast, back slowly: a jolt rather than a zoom.
    const float t = 1.0f - kickLeft_ / kKickSeconds;
    const float swell = t < 0.2f ? t / 0.2f : std::pow(1.0f - (t - 0.2f) / 0.8f, 2.0f);
    camera->fieldOfView(baseFieldOfView_ + kKickDegrees * swell);
}

void CameraFollow::changeCameraRotation() {
    sliding_ = false;
    kickLeft_ = kKickSeconds;
    offset.x = 1.5f;
    offset.y = 8.0f;
    engine::Tweens::Rotate(transform(), {25.0f, facingYaw(), 0.0f}, kTiltSeconds);
}

void CameraFollow::changeCameraRotationForGrounded() {
    offset.y = 8.0f;
    engine::Tweens::Rotate(transform(), {18.0f, facingYaw(), 0.0f}, kTiltSeconds);
}

// Beside the character, a camera looking straight ahead would show it off centre: it turns
// towards the character's line of flight.
float CameraFollow::facingYaw() const {
    if (std::abs(offset.x) < 1e-4f || offset.z >= 0.0f) return transform().localEulerAngles().y;
    return glm::degrees(std::atan2(-offset.x, -offset.z));
}

}  // namespace Zephyrcraft
