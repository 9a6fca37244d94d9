/*
 * Turns a camera's settings and its object's transform into the matrices and screen positions used
 * for drawing. WorldToScreenPoint chains the pieces: world to camera space, projection to clip
 * space, division by w, then scaling into pixelRect. Nothing is cached, so a changed setting,
 * transform or screen size shows in the next call.
 */
#include "engine/render/camera.hpp"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "engine/core/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Zero or less means unset, and the viewport decides: 540 by 960 pixels gives 0.5625. An empty
// viewport gives 1 rather than dividing by zero.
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

// Stored as fractions of the current screen, so the viewport scales with later resizes.
void Camera::pixelRect(Rect value) {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    rect_ = {value.x / w, value.y / h, value.width / w, value.height / h};
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    Matrix4 cameraToWorld = glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(glm::normalize(t.rotation()));
    return glm::inverse(cameraToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    // Camera space is left-handed with +z ahead, the same way round as OpenGL's clip space, so the
    // left-handed projections map it without a mirror.
    float nearPlane = near_ > 0.0f ? near_ : 0.01f;
    // Keeps the depth range from being empty or reversed, which would break the projection's
    // division by far minus near.
    float farPlane = far_ > nearPlane ? far_ : nearPlane + 1.0f;
    float ratio = aspect();
    if (orthographic_) {
        float h = orthographicSize_, w = orthographicSize_ * ratio;
        return glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
    }
    // The projection uses the tangent of half this angle, which is zero at 0 degrees and unbounded
    // at 180.
    float fov = glm::clamp(fieldOfView_, 0.01f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), ratio, nearPlane, farPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix() * view;
    // A point on the camera plane has no screen position; answer the viewport centre.
    Vector2 ndc = clip.w != 0.0f ? Vector2(clip.x, clip.y) / clip.w : Vector2(0.0f);
    Rect pixels = pixelRect();
    // Maps -1..1 onto the viewport: 0, 0 on a full 540 by 960 screen gives 270, 480.
    return {pixels.x + (ndc.x * 0.5f + 0.5f) * pixels.width, pixels.y + (ndc.y * 0.5f + 0.5f) * pixels.height, view.z};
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
