#pragma once

#include "engine/core/math.hpp"
#include "engine/core/transform.hpp"

namespace Lumenfox::Math::Parabola {

// Turns the transform so that its forward (+z) axis points along direction, keeping +y up where it
// can; a zero direction leaves the rotation as it is.
void FaceAlong(engine::Transform& transform, const engine::Vector3& direction);

}  // namespace Lumenfox::Math::Parabola
