#pragma once

#include <functional>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "lumenfox/math/parabola/projectile2d_data.hpp"

namespace Lumenfox::Math::Parabola {

// Moves its object in the x-y plane along a parabola of a given height from where it starts to a
// target position, frame by frame at a horizontal speed, facing its direction of travel. The
// target's x must differ from the start's.
class Projectile2D : public engine::Component {
public:
    // Idle until launched, Moving until it arrives.
    enum class EProjectileState { Idle = 0, Moving = 1, AtDestination = 2 };

    // Where and how to fly.
    Projectile2DData _projectile2DData;
    // Arrival threshold, compared with the squared distance to the target.
    float _closeDistance = 0.1f;
    // Start by itself before the first frame.
    bool _autoInitialize = false;

    // Starts from the current position: takes the data when given and keeps the callback and the
    // close distance. Ignored while Moving.
    void Initialize(std::optional<Projectile2DData> projectile2DData = std::nullopt,
                    std::function<void()> onArrivedCallback = {}, float closeDistance = 0.1f);

    // The rotation about z that turns +x towards forward.
    static engine::Quaternion LookAt2D(const engine::Vector2& forward);

    // Where the object is in its flight.
    EProjectileState State() const { return m_ProjectileState; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Vector3 m_StartPos{0.0f};
    engine::Vector3 m_NextPos{0.0f};
    EProjectileState m_ProjectileState = EProjectileState::Idle;
    std::function<void()> m_OnArrivedCallback;
    engine::Transform* m_Transform = nullptr;
    engine::Vector3 offset{0.0f};
};

}  // namespace Lumenfox::Math::Parabola
