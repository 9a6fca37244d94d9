#include "game/player/camera_follow.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/tween/tweens.hpp"
#include "game/player/player_controller.hpp"

namespace Zephyrcraft {

void CameraFollow::Awake() {
    const engine::GameObject* followed = player.Get();
    initialOffset = transform().position() - (followed ? followed->transform().position() : engine::Vector3(0.0f));
    initialPosition = transform().position();
    initialRotation = transform().rotation();
}

void CameraFollow::OnEnable() {
    engine::Tweens::Kill(transform());
    transform().position(initialPosition);
    transform().rotation(initialRotation);
    offset = initialOffset;
    launchListener_ = PlayerController::OnLaunchCharacter.Subscribe([this] { changeCameraRotation(); });
    groundedListener_ = PlayerController::OnGroundedCharacter.Subscribe([this] { changeCameraRotationForGrounded(); });
}

void CameraFollow::OnDisable() {
    launchListener_.Reset();
    groundedListener_.Reset();
}

void CameraFollow::FixedUpdate() { follow(); }

// Again once the frame's physics steps have moved the character: the steps run after the fixed
// updates, so the position taken there is a step old, and at flight speed (hundreds of metres a
// second) a step is many metres: the drawn character would shrink into the distance.
void CameraFollow::LateUpdate() { follow(); }

void CameraFollow::follow() {
    if (const engine::Transform* followed = target.Get()) transform().position(followed->position() + offset);
}

void CameraFollow::changeCameraRotation() {
    offset.x = 1.5f;
    offset.y = 8.0f;
    engine::Tweens::Rotate(transform(), {25.0f, transform().localEulerAngles().y, 0.0f}, kTiltSeconds);
}

void CameraFollow::changeCameraRotationForGrounded() {
    offset.y = 8.0f;
    engine::Tweens::Rotate(transform(), {18.0f, transform().localEulerAngles().y, 0.0f}, kTiltSeconds);
}

}  // namespace Zephyrcraft
