#include "engine/render/camera.hpp"

#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"

namespace engine {

float Camera::aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    Rect pixels = pixelRect();
    return pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

void Camera::pixelRect(Rect value) {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    rect_ = {value.x / w, value.y / h, value.width / w, value.height / h};
}

Camera* Camera::main() {
    World* world = World::Current();
    if (!world) return nullptr;
    for (Camera* camera : world->FindObjectsOfType<Camera>()) {
        if (camera->enabled() && camera->gameObject().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

}  // namespace engine
