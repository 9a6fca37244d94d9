#pragma once

#include <glm/common.hpp>

#include "engine/core/math.hpp"

namespace engine {

// An axis-aligned box in world space: its centre and half its size.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};

    // The box between two corners.
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

    // The full size along each axis.
    Vector3 size() const { return extents * 2.0f; }
    // The corner with the smallest coordinates.
    Vector3 min() const { return center - extents; }
    // The corner with the largest coordinates.
    Vector3 max() const { return center + extents; }

    // Whether the two boxes share any point; touching faces count.
    bool Intersects(const Bounds& other) const {
        return glm::all(glm::lessThanEqual(min(), other.max())) && glm::all(glm::lessThanEqual(other.min(), max()));
    }
    // Whether the point lies inside or on the box.
    bool Contains(const Vector3& point) const {
        return glm::all(glm::lessThanEqual(min(), point)) && glm::all(glm::lessThanEqual(point, max()));
    }
    // Grows the box to take in the point.
    void Encapsulate(const Vector3& point) { *this = FromMinMax(glm::min(min(), point), glm::max(max(), point)); }
};

}  // namespace engine
