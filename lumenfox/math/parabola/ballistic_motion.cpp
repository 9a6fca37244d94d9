#include "lumenfox/math/parabola/ballistic_motion.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "lumenfox/math/parabola/facing.hpp"

namespace Lumenfox::Math::Parabola {

void BallisticMotion::Awake() {
    m_Transform = &transform();
    m_LastPos = m_Transform->position();
}

void BallisticMotion::Initialize(const engine::Vector3& pos, float gravity) {
    m_IsActive = true;
    transform().position(pos);
    m_LastPos = pos;
    m_Velocity = engine::Vector3(0.0f);
    m_Gravity = gravity;
}

void BallisticMotion::AddImpulse(const engine::Vector3& impulse) { m_Impulse += impulse; }

void BallisticMotion::StopMotion() {
    m_IsActive = false;
    m_Impulse = engine::Vector3(0.0f);
}

void BallisticMotion::FixedUpdate() {
    if (!m_IsActive) return;
    const float dt = world().time().fixedDeltaTime();
    const engine::Vector3 acceleration(0.0f, -m_Gravity, 0.0f);
    const engine::Vector3 current = m_Transform->position();
    // Carrying the velocity in the last two positions from a start at rest would add a whole
    // a dt^2 to the first step instead of half of it, and the shot would fly g dt t / 2 low.
    m_Velocity += m_Impulse;
    const engine::Vector3 next = current + m_Velocity * dt + acceleration * (0.5f * dt * dt);
    m_Velocity += acceleration * dt;
    m_LastPos = current;
    m_Transform->position(next);
    FaceAlong(*m_Transform, next - current);
    m_Impulse = engine::Vector3(0.0f);
}

}  // namespace Lumenfox::Math::Parabola
