#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/color.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/rect.hpp"
#include "engine/render/environment.hpp"

namespace engine {

// What a camera clears its viewport to before it draws: the sky gradient, the background colour,
// only the depth (drawing over the cameras before it), or nothing.
enum class CameraClearFlags { Sky, SolidColor, Depth, Nothing };

// A camera: how the scene is projected and where on the screen it is drawn.
class Camera : public Component {
public:
    float fieldOfView() const { return fieldOfView_; }
    void fieldOfView(float degrees) { fieldOfView_ = degrees; }
    // Width over height; follows the viewport until set, and again after ResetAspect.
    float aspect() const;
    void aspect(float value) { aspect_ = value; }
    void ResetAspect() { aspect_ = 0.0f; }
    bool orthographic() const { return orthographic_; }
    void orthographic(bool value) { orthographic_ = value; }
    // Half the view's height in world units, for orthographic cameras.
    float orthographicSize() const { return orthographicSize_; }
    void orthographicSize(float value) { orthographicSize_ = value; }
    float nearClipPlane() const { return near_; }
    void nearClipPlane(float value) { near_ = value; }
    float farClipPlane() const { return far_; }
    void farClipPlane(float value) { far_ = value; }
    Color backgroundColor() const { return background_; }
    void backgroundColor(Color value) { background_ = value; }
    // The viewport in normalised screen coordinates (0..1).
    Rect rect() const { return rect_; }
    void rect(Rect value) { rect_ = value; }
    // The viewport in pixels of the current screen.
    Rect pixelRect() const;
    void pixelRect(Rect value);
    // Lower depths draw first.
    float depth() const { return depth_; }
    void depth(float value) { depth_ = value; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void clearFlags(CameraClearFlags value) { clearFlags_ = value; }
    // The layers (bit n for layer n) whose objects this camera draws.
    std::uint32_t cullingMask() const { return cullingMask_; }
    void cullingMask(std::uint32_t value) { cullingMask_ = value; }
    bool Draws(int layer) const { return layer >= 0 && layer < 32 && (cullingMask_ >> layer & 1u) != 0; }
    // The sky and fog this camera sees; without one of its own, the scene's (RenderSettings).
    const std::optional<Environment>& environment() const { return environment_; }
    void environment(std::optional<Environment> value) { environment_ = std::move(value); }

    // From world space to the camera's own space, where it looks along +z with +x right and +y
    // up (the engine's left-handed axes); scale of the camera's object is ignored.
    Matrix4 worldToCameraMatrix() const;
    // From camera space to OpenGL clip space (depth -1 at the near plane, 1 at the far plane).
    Matrix4 projectionMatrix() const;
    // Screen pixels from the bottom-left corner of the screen, z the distance in front of the
    // camera along its forward axis (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    // The camera drawn to the screen: the first enabled camera tagged "MainCamera".
    static Camera* main();

private:
    float fieldOfView_ = 60.0f;
    float aspect_ = 0.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Color background_{0.19f, 0.30f, 0.47f, 1.0f};
    Rect rect_{0, 0, 1, 1};
    float depth_ = 0.0f;
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    std::uint32_t cullingMask_ = 0xFFFFFFFFu;
    std::optional<Environment> environment_;
};

}  // namespace engine
