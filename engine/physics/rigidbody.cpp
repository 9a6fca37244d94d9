#include "engine/physics/rigidbody.hpp"

#include "engine/core/world.hpp"

namespace engine {

Vector3 Rigidbody::position() const { return transform().position(); }
void Rigidbody::position(const Vector3& value) { transform().position(value); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::rotation(const Quaternion& value) { transform().rotation(value); }
float Rigidbody::ForceStep() const { return world().time().fixedDeltaTime(); }

}  // namespace engine
