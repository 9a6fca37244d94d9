/*
 * Overwrites local position and rotation on every enable, leaving the scale alone.
 */
#include "lumenfox/tweening/indicator.hpp"

#include "engine/core/transform.hpp"

void Indicator::OnEnable() {
    transform().localPosition(initialPosition);
    transform().localRotation(initialRotation);  // the transform normalises it
}
