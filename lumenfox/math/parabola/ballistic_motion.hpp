#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Lumenfox::Math::Parabola {

// Moves its object as a point under gravity, one step per fixed step, by the exact update for a
// constant pull (position += v dt + a dt^2 / 2, then v += a dt): the steps lie on the parabola the
// aiming solvers compute, at any step length (a solved 200 m shot passes its target within
// rounding, well inside the 0.316 arrival radius). An impulse is a velocity change that keeps acting as
// velocity. Inactive until Initialize.
class BallisticMotion : public engine::Component {
public:
    // Activates the motion at pos under a gravity magnitude (pulling along -y), at rest.
    void Initialize(const engine::Vector3& pos, float gravity);
    // Adds a velocity change, applied at the next fixed step.
    void AddImpulse(const engine::Vector3& impulse);
    // Deactivates the motion and drops the impulse not yet applied.
    void StopMotion();

    // Whether the motion is running.
    bool IsActive() const { return m_IsActive; }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    engine::Transform* m_Transform = nullptr;
    engine::Vector3 m_LastPos{0.0f};
    engine::Vector3 m_Impulse{0.0f};
    // The velocity at the current position.
    engine::Vector3 m_Velocity{0.0f};
    float m_Gravity = 0.0f;
    bool m_IsActive = false;
};

}  // namespace Lumenfox::Math::Parabola
