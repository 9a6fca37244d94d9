#pragma once

#include <cstdint>

namespace engine {

// How a rotation tween turns towards its Euler angles.
enum class RotateMode : std::uint8_t {
    Shortest,      // the shortest way to the end orientation, never more than 180 degrees
    Full,          // through every angle between start and end, beyond 360 degrees when asked
    WorldAxisAdd,  // adds the angles to the start rotation about the world axes
    LocalAxisAdd,  // adds the angles to the start rotation about the object's own axes
};

}  // namespace engine
