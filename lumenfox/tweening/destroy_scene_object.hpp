#pragma once

#include "engine/core/component.hpp"

// Destroys, or only deactivates, its object a fixed time after it is enabled.
class DestroySceneObject : public engine::Component {
public:
    float delay = 1.5f;
    bool isDestroy = true;

    // Destroys the object when isDestroy is on, else deactivates it.
    void destroyObject();

protected:
    void OnEnable() override;
};
