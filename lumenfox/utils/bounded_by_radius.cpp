/*
 * Awake fixes the centre once, so later moves of this object do not shift the bounds that Update
 * enforces.
 */
#include "lumenfox/utils/bounded_by_radius.hpp"

#include "engine/core/transform.hpp"

namespace Lumenfox::Utils {

engine::Transform* BoundedByRadius::target() const {
    engine::Transform* set = _target.Get();
    return set ? set : &transform();
}

void BoundedByRadius::Awake() { m_CenterPosition = transform().position(); }

void BoundedByRadius::Update() {
    engine::Transform& t = *target();
    const engine::Vector3 position = t.position();
    const float d = glm::distance(position, m_CenterPosition);
    if (d <= _radius) return;
    // Shortens the offset and keeps its direction: radius 1 and offset (4, 0, 0) give factor 0.25
    // and offset (1, 0, 0).
    m_RequiredPosition = m_CenterPosition + (position - m_CenterPosition) * (_radius / d);
    if (_dimension == EDimension::Three) t.position(m_RequiredPosition);
    else t.position({m_RequiredPosition.x, m_RequiredPosition.y, position.z});
}

}  // namespace Lumenfox::Utils
