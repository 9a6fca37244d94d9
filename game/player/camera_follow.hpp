#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Zephyrcraft {

// The camera that follows the character in flight (the player controller's mainCamera): it keeps
// a fixed offset from its target in every physics step, and moves beside and above the character,
// tilting down, at launch and at landing. Each time it is enabled it returns to its creation pose
// and offset, so every run starts from the same view.
class CameraFollow : public engine::Component {
public:
    // Seconds the tilt takes to settle at launch and at landing.
    static constexpr float kTiltSeconds = 0.5f;

    // The transform followed (the character).
    engine::Ref<engine::Transform> target;
    // The player character, used only for the creation offset.
    engine::Ref<engine::GameObject> player;

    // The camera's position relative to target.
    engine::Vector3 Offset() const { return offset; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void follow();
    void changeCameraRotation();
    void changeCameraRotationForGrounded();

    engine::Vector3 offset{0.0f};
    engine::Vector3 initialPosition{0.0f};
    engine::Quaternion initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector3 initialOffset{0.0f};
    engine::Subscription launchListener_;
    engine::Subscription groundedListener_;
};

}  // namespace Zephyrcraft
