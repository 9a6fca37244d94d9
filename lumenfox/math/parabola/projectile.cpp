/*
 * Launches a projectile once, then watches for its arrival. Start or Initialize runs Aim, which
 * reads both positions, solves for a launch velocity and passes it to Launch; from there the
 * BallisticMotion carries the flight. Update moves nothing itself: it compares positions until it
 * can stop the motion and report. Awake must come first, as m_Transform is null until then.
 */
#include "lumenfox/math/parabola/projectile.hpp"

#include <glm/geometric.hpp>

#include "engine/core/debug.hpp"
#include "engine/core/transform.hpp"
#include "lumenfox/math/parabola/ballistic_trajectory_equation.hpp"
#include "lumenfox/math/parabola/facing.hpp"

namespace Lumenfox::Math::Parabola {

namespace {

struct AimPoints {
    engine::Vector3 targetPos;
    engine::Vector3 projPos;
    engine::Vector3 diffXZ;
};

// The target's and the launch point's positions; empty (logged) when either is missing.
std::optional<AimPoints> PointsOf(const ProjectileData& data, const engine::Object& context) {
    engine::Transform* target = data._targetData._transform.Get();
    engine::Transform* launch = data._projectile.Get();
    if (!target || !launch) {
        engine::Debug::LogWarning("Projectile has no target or launch point to aim with", &context);
        return std::nullopt;
    }
    const engine::Vector3 targetPos = target->position();
    const engine::Vector3 projPos = launch->position();
    const engine::Vector3 diff = targetPos - projPos;
    // The height difference is dropped so that the turn towards the target stays level: launch (0,
    // 2, 0) and target (3, 7, 4) give (3, 0, 4).
    return AimPoints{targetPos, projPos, {diff.x, 0.0f, diff.z}};
}

}  // namespace

void Projectile::Awake() {
    _ballisticMotion = GetComponent<BallisticMotion>();
    m_Transform = &transform();
}

void Projectile::Start() {
    // An Initialize call made before Start has already launched, and aiming again here would
    // restart that flight.
    if (!_autoInitialize || m_ProjectileState == EProjectileState::Moving) return;
    Aim();
    m_ProjectileState = EProjectileState::Moving;
}

void Projectile::Initialize(std::optional<ProjectileData> projectileData, std::function<void()> onArrivedCallback,
                            float closeDistance) {
    if (m_ProjectileState == EProjectileState::Moving) return;
    _closeDistance = closeDistance;
    if (projectileData) _projectileData = std::move(*projectileData);
    // Replaced even when the argument is empty, so a callback left from an earlier launch does not
    // fire for this one.
    m_OnArrivedCallback = std::move(onArrivedCallback);
    Aim();
    m_ProjectileState = EProjectileState::Moving;
}

void Projectile::Aim() {
    switch (_projectileData._aimMode) {
        case ProjectileData::EAimMode::Lateral: LateralAim(); break;
        case ProjectileData::EAimMode::Normal: NormalAim(); break;
    }
}

void Projectile::NormalAim() {
    const std::optional<AimPoints> points = PointsOf(_projectileData, *this);
    if (!points) return;
    const engine::Vector3 velocity = _projectileData._targetData._velocity;
    engine::Vector3 s0(0.0f);
    engine::Vector3 s1(0.0f);
    // Zero velocity selects the still-target overload, where s0 is the flatter arc; otherwise s0
    // is the earliest hit.
    const int count =
        glm::dot(velocity, velocity) > 0.0f
            ? BallisticTrajectoryEquation::SolveBallisticArc(points->projPos, _projectileData._projSpeed,
                                                             points->targetPos, velocity, _projectileData._gravity, s0, s1)
            : BallisticTrajectoryEquation::SolveBallisticArc(points->projPos, _projectileData._projSpeed,
                                                             points->targetPos, _projectileData._gravity, s0, s1);
    if (count == 0) return;
    Launch(points->projPos, points->diffXZ, _projectileData._gravity, s0);
}

void Projectile::LateralAim() {
    const std::optional<AimPoints> points = PointsOf(_projectileData, *this);
    if (!points) return;
    engine::Vector3 fireVelocity(0.0f);
    engine::Vector3 impactPoint(0.0f);
    float gravity = 0.0f;
    // The solver derives gravity from the speed and apex, and the motion must run under that
    // value, not _gravity, for the arc to land on the target.
    if (!BallisticTrajectoryEquation::SolveBallisticArcLateral(
            points->projPos, _projectileData._projSpeed, points->targetPos, _projectileData._targetData._velocity,
            _projectileData._arcPeak, fireVelocity, gravity, impactPoint))
        return;
    Launch(points->projPos, points->diffXZ, gravity, fireVelocity);
}

void Projectile::Launch(const engine::Vector3& projPos, const engine::Vector3& diffXZ, float gravity,
                        const engine::Vector3& velocity) {
    BallisticMotion* motion = _ballisticMotion.Get();
    if (!motion) {
        engine::Debug::LogWarning("Projectile has no BallisticMotion on its object to launch", this);
        return;
    }
    FaceAlong(*m_Transform, diffXZ);
    motion->Initialize(projPos, gravity);
    motion->AddImpulse(velocity);
}

void Projectile::Update() {
    if (m_ProjectileState != EProjectileState::Moving) return;
    engine::Transform* target = _projectileData._targetData._transform.Get();
    if (!target) return;
    const engine::Vector3 targetPos = target->position();
    const engine::Vector3 ownPos = m_Transform->position();
    offset = targetPos - ownPos;
    // The flight goes on only while both hold: far enough away and short of the target's z. With a
    // threshold of 0.1, a gap of 0.3 units (0.09 squared) ends it, while 0.4 (0.16) does not by
    // distance alone.
    if (glm::dot(offset, offset) >= _closeDistance && ownPos.z < targetPos.z) return;

    // Set before the callback runs, so State() already reads AtDestination inside it and later
    // frames return at the top.
    m_ProjectileState = EProjectileState::AtDestination;
    if (BallisticMotion* motion = _ballisticMotion.Get()) motion->StopMotion();
    if (m_OnArrivedCallback) m_OnArrivedCallback();
}

}  // namespace Lumenfox::Math::Parabola
