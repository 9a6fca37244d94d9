/*
 * Steps x towards the target at a fixed rate each frame and computes y from x alone, as a straight
 * line plus a parabola. Start or Initialize records m_StartPos, which anchors the curve for the
 * whole flight, and Update then places and turns the object until it is close enough to report
 * arrival.
 */
#include "lumenfox/math/parabola/projectile2d.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace Lumenfox::Math::Parabola {

void Projectile2D::Awake() { m_Transform = &transform(); }

void Projectile2D::Start() {
    if (!_autoInitialize || m_ProjectileState == EProjectileState::Moving) return;
    m_StartPos = m_Transform->position();
    m_ProjectileState = EProjectileState::Moving;
}

void Projectile2D::Initialize(std::optional<Projectile2DData> projectile2DData, std::function<void()> onArrivedCallback,
                              float closeDistance) {
    if (m_ProjectileState == EProjectileState::Moving) return;
    if (projectile2DData) _projectile2DData = *projectile2DData;
    m_OnArrivedCallback = std::move(onArrivedCallback);
    _closeDistance = closeDistance;
    m_StartPos = m_Transform->position();
    m_ProjectileState = EProjectileState::Moving;
}

engine::Quaternion Projectile2D::LookAt2D(const engine::Vector2& forward) {
    return engine::EulerToQuaternion({0.0f, 0.0f, std::atan2(forward.y, forward.x) * 57.29578f});
}

void Projectile2D::Update() {
    if (m_ProjectileState != EProjectileState::Moving) return;
    const engine::Vector3 current = m_Transform->position();
    const engine::Vector3 target = _projectile2DData._targetPos;
    const float x0 = m_StartPos.x;
    const float x1 = target.x;
    const float dist = x1 - x0;
    if (dist == 0.0f) {
        // The arc is laid over x: without a horizontal distance there is no parabola to follow.
        engine::Debug::LogWarning("Projectile2D needs a target whose x differs from its start", this);
        // Leaving Moving keeps the warning from repeating each frame and lets Initialize be called
        // again.
        m_ProjectileState = EProjectileState::Idle;
        return;
    }

    const float step = _projectile2DData._speed * world().time().deltaTime();
    // Snaps to the target when it is within one step, so x never overshoots: from 9.9 with a step
    // of 0.2 towards 10, the result is 10, not 10.1.
    const float nextX = std::abs(x1 - current.x) <= step ? x1 : current.x + std::copysign(step, x1 - current.x);
    const float fraction = std::clamp((nextX - x0) / dist, 0.0f, 1.0f);
    const float baseY = m_StartPos.y + (target.y - m_StartPos.y) * fraction;
    // Zero at both ends and _arcHeight half way: from 0 to 10 with height 2, x = 5 gives 2 * 5 *
    // -5 / -25 = 2.
    const float arc = _projectile2DData._arcHeight * (nextX - x0) * (nextX - x1) / (-0.25f * dist * dist);
    m_NextPos = {nextX, baseY + arc, current.z};

    const engine::Vector3 travel = m_NextPos - current;
    m_Transform->rotation(LookAt2D({travel.x, travel.y}));
    m_Transform->position(m_NextPos);

    // The flight is in x-y: a target given at another depth is still reached.
    offset = engine::Vector3(target.x, target.y, m_NextPos.z) - m_NextPos;
    // Once x has snapped to the target the arc term is zero and the offset practically vanishes,
    // so a positive threshold is met.
    if (glm::dot(offset, offset) < _closeDistance) {
        m_ProjectileState = EProjectileState::AtDestination;
        if (m_OnArrivedCallback) m_OnArrivedCallback();
    }
}

}  // namespace Lumenfox::Math::Parabola
