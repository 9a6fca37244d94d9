#pragma once

#include <functional>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "lumenfox/math/parabola/ballistic_motion.hpp"
#include "lumenfox/math/parabola/projectile_data.hpp"

namespace Lumenfox::Math::Parabola {

// Aims at a target with the ballistic solvers (fixed launch speed, or fixed horizontal speed with
// a given apex), hands the launch velocity to the BallisticMotion on its object and reports arrival
// through a callback. Arrival is a squared distance below the close distance, or reaching the
// target's z.
class Projectile : public engine::Component {
public:
    // Idle until launched, Moving until it arrives.
    enum class EProjectileState { Idle = 0, Moving = 1, AtDestination = 2 };

    // The motion on this object, found when the component wakes.
    engine::Ref<BallisticMotion> _ballisticMotion;
    // How to aim, and at what.
    ProjectileData _projectileData;
    // Arrival threshold, compared with the squared distance to the target.
    float _closeDistance = 0.1f;
    // Launch by itself before the first frame.
    bool _autoInitialize = false;

    // Launches: sets the close distance, takes the data when given, keeps the callback, aims by the
    // aim mode and starts moving. Ignored while Moving.
    void Initialize(std::optional<ProjectileData> projectileData = std::nullopt,
                    std::function<void()> onArrivedCallback = {}, float closeDistance = 0.1f);
    // Aims once at fixed launch speed (leading a moving target) and starts the motion; without a
    // solution the projectile does not move.
    void NormalAim();
    // Aims once at fixed horizontal speed with the apex offset and starts the motion; without a
    // solution the projectile does not move.
    void LateralAim();

    // Where the projectile is in its flight.
    EProjectileState State() const { return m_ProjectileState; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Aim();
    // Turns this object towards the target, starts the motion at the launch point and gives it velocity.
    void Launch(const engine::Vector3& projPos, const engine::Vector3& diffXZ, float gravity,
                const engine::Vector3& velocity);

    EProjectileState m_ProjectileState = EProjectileState::Idle;
    std::function<void()> m_OnArrivedCallback;
    engine::Transform* m_Transform = nullptr;
    engine::Vector3 offset{0.0f};
};

}  // namespace Lumenfox::Math::Parabola
