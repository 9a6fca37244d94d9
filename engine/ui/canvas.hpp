#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"

namespace engine {

// The root of an interface tree, drawn over the 3D view. A root canvas covers the screen: its
// elements are laid out in reference units that scale to pixels by scaleFactor(). Two rules:
// - MatchWidthOrHeight (the default): scale = 2 ^ lerp(log2(width / referenceWidth),
//   log2(height / referenceHeight), matchWidthOrHeight). Matching the width (0) keeps a portrait
//   layout's full width on every screen; 1 matches the height; values between blend the two in
//   log space, so that a screen twice as wide and half as tall keeps scale 1 at 0.5.
// - Expand: scale = min(width / referenceWidth, height / referenceHeight). The whole reference
//   rectangle fits inside the screen whatever its shape, and the canvas grows beyond it along the
//   longer side, so a layout made for a portrait phone stays whole in a landscape window while its
//   corner anchors still reach the window's corners.
//
// A canvas nested in another draws inline, in sibling order, unless overrideSorting is on: then
// it draws by its own sortingOrder among all canvases (higher in front; equal orders keep
// hierarchy order). A disabled canvas hides its subtree.
class Canvas : public Component {
public:
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int value) { sortingOrder_ = value; }
    // Whether a nested canvas draws by its own sorting order rather than inline in its parent.
    bool overrideSorting() const { return overrideSorting_; }
    void overrideSorting(bool value) { overrideSorting_ = value; }

    // The layout's design size in reference units (1080 x 1920 portrait unless set).
    Vector2 referenceResolution() const { return referenceResolution_; }
    void referenceResolution(Vector2 value);
    // How the reference resolution meets the screen (see the class comment).
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void screenMatchMode(ScreenMatchMode value) { matchMode_ = value; }
    // Under MatchWidthOrHeight: 0 matches the screen width, 1 its height; between blends them.
    float matchWidthOrHeight() const { return match_; }
    void matchWidthOrHeight(float value) { match_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

    // Screen pixels per reference unit for a screen of the given size in pixels.
    float ScaleFor(Vector2 screenPixels) const;
    // Pixels per reference unit on the current screen, taken from the root canvas.
    float scaleFactor() const;
    // Whether no canvas sits above this one (a disabled one above hides it instead).
    bool isRootCanvas() const;
    // The top-most canvas at or above this one.
    Canvas* rootCanvas();

    // The camera and distance a camera-space canvas would use; kept for the screen framework, the
    // interface is always drawn in screen space over the 3D view.
    Camera* worldCamera() const { return worldCamera_.Get(); }
    void worldCamera(Camera* value) { worldCamera_ = value; }
    float planeDistance() const { return planeDistance_; }
    void planeDistance(float value) { planeDistance_ = value; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    Vector2 referenceResolution_{kReferenceWidth, kReferenceHeight};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0f;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
};

}  // namespace engine
