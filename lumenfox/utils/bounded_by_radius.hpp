#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Transform;
}

namespace Lumenfox::Utils {

// Which axes BoundedByRadius moves.
enum class EDimension : int { Three = 0, Two = 1 };

// Keeps a target within a radius of the place this component's object stood when it was created:
// each frame a target farther away is pulled back onto the sphere (Three) or moved in x and y
// only, keeping its z (Two).
class BoundedByRadius : public engine::Component {
public:
    // The transform kept in bounds; this object's own transform when none is set.
    engine::Transform* target() const;
    void target(engine::Transform* value) { _target = value; }
    float radius() const { return _radius; }
    void radius(float value) { _radius = value; }
    EDimension dimension() const { return _dimension; }
    void dimension(EDimension value) { _dimension = value; }
    // The centre of the bounds: this object's position at creation.
    engine::Vector3 centerPosition() const { return m_CenterPosition; }
    // Where the target was last pulled to.
    engine::Vector3 requiredPosition() const { return m_RequiredPosition; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> _target;
    float _radius = 1.0f;
    EDimension _dimension = EDimension::Three;
    engine::Vector3 m_CenterPosition{0.0f};
    engine::Vector3 m_RequiredPosition{0.0f};
};

}  // namespace Lumenfox::Utils
