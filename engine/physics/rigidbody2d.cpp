#include "engine/physics/rigidbody2d.hpp"

#include "engine/core/transform.hpp"

namespace engine {

Vector2 Rigidbody2D::position() const { return Vector2(transform().position()); }

void Rigidbody2D::position(const Vector2& value) {
    Vector3 p = transform().position();
    transform().position({value.x, value.y, p.z});
}

float Rigidbody2D::rotation() const { return transform().eulerAngles().z; }

void Rigidbody2D::rotation(float degrees) {
    Vector3 e = transform().eulerAngles();
    transform().eulerAngles({e.x, e.y, degrees});
}

}  // namespace engine
