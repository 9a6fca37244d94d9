#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/physics.hpp"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace Zephyrcraft {

// The camera that follows the character in flight (the player controller's mainCamera): it keeps
// a fixed offset from its target in every physics step, and moves beside and above the character,
// tilting down, at launch and at landing. Each time it is enabled it returns to its creation pose
// and offset, so every run starts from the same view. The offset is kept again in the late
// update, so the drawn frame is not a physics step behind the character, and the camera turns
// towards the character from its side offset.
//
// Until the launch the character rides the ramp, whose slope rises steeply behind it: the creation
// pose (a little above and well behind) would sit inside the ramp. There the pose turns with the
// surface under the character (eased over kSlopeEaseSeconds, so the crease at the platform's edge does not jolt it): the
// camera stays as far above and behind the surface as it was above and behind the platform, and
// looks down the slope ahead of the character. Whatever the framing, the camera never stands
// behind a solid: when one lies between the character and the camera's place, the camera comes in
// to stand in front of it. At launch a short widening of the view (kKickSeconds) gives the jump
// its kick.
class CameraFollow : public engine::Component {
public:
    // Seconds the tilt takes to settle at launch and at landing.
    static constexpr float kTiltSeconds = 0.5f;
    // Seconds over which the slide's framing follows a change of the surface's slope (time constant).
    static constexpr float kSlopeEaseSeconds = 0.12f;
    // The least room kept between the camera and a solid in the way (the near plane's depth and more).
    static constexpr float kClearance = 0.6f;
    // The launch kick: the view widens by kKickDegrees and settles back over kKickSeconds.
    static constexpr float kKickDegrees = 9.0f;
    static constexpr float kKickSeconds = 0.35f;

    // The transform followed (the character).
    engine::Ref<engine::Transform> target;
    // The player character, used only for the creation offset; its own colliders never block the view.
    engine::Ref<engine::GameObject> player;

    // The camera's position relative to target.
    engine::Vector3 Offset() const { return offset; }
    // Whether the slide's framing is on (from the enable until the launch).
    bool Sliding() const { return sliding_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    // The rays' hits, kept with their room from frame to frame.
    mutable std::vector<engine::RaycastHit> hits_;

    // At the offset from the character; keepClear brings it in front of a solid in the way.
    void follow(bool keepClear);
    void easeSlope(float seconds);
    // The pose's turn from the platform to the surface under the character now.
    engine::Quaternion surfaceTurn() const;
    // Where the camera may stand on its way from the character's centre to `wanted`.
    engine::Vector3 clear(const engine::Vector3& from, const engine::Vector3& wanted) const;
    void kick();
    float facingYaw() const;
    void changeCameraRotation();
    void changeCameraRotationForGrounded();

    engine::Vector3 offset{0.0f};
    engine::Vector3 initialPosition{0.0f};
    engine::Quaternion initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector3 initialOffset{0.0f};
    engine::Subscription launchListener_;
    engine::Subscription groundedListener_;
    bool sliding_ = false;
    engine::Quaternion slope_{1.0f, 0.0f, 0.0f, 0.0f};
    float baseFieldOfView_ = 0.0f;
    float kickLeft_ = 0.0f;
};

}  // namespace Zephyrcraft
