/*
 * Turns the screen size into a canvas scale and ties each canvas to its element and to the world's
 * UiSystem. The scale comes from the top-most canvas found by walking up the parents, so nested
 * canvases share one factor. Awake claims the slot on the element that this walk reads, and
 * OnDestroy releases it.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void Canvas::referenceResolution(Vector2 value) {
    // A zero or negative design size has no meaning; keep the scale finite.
    referenceResolution_ = Vector2(value.x > 1.0f ? value.x : 1.0f, value.y > 1.0f ? value.y : 1.0f);
}

float Canvas::ScaleFor(Vector2 screenPixels) const {
    if (matchMode_ == ScreenMatchMode::Expand)
        return std::min(std::max(screenPixels.x, 1.0f) / referenceResolution_.x,
                        std::max(screenPixels.y, 1.0f) / referenceResolution_.y);
    // Sizes are floored at one pixel because log2(0) is minus infinity. With the default
    // reference, a 1080 x 960 screen gives logs 0 and -1, so a match of 0.5 yields 2^-0.5, about
    // 0.71.
    float logWidth = std::log2(std::max(screenPixels.x, 1.0f) / referenceResolution_.x);
    float logHeight = std::log2(std::max(screenPixels.y, 1.0f) / referenceResolution_.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

float Canvas::scaleFactor() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    return root->ScaleFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Canvas* Canvas::rootCanvas() {
    Canvas* top = this;
    for (GameObject* o = gameObject().parent(); o; o = o->parent()) {
        auto* rect = RectTransform::Of(o->transform());
        if (!rect) continue;
        // A disabled canvas above still owns this one: it hides it rather than freeing it.
        if (Canvas* above = rect->uiParts().canvas) top = above;
    }
    return top;
}

bool Canvas::isRootCanvas() const { return const_cast<Canvas*>(this)->rootCanvas() == this; }

void Canvas::Awake() {
    if (RectTransform* rect = RectTransform::OfPart(*this)) RectTransform::ClaimSlot(rect->uiParts().canvas, this);
}

void Canvas::OnEnable() { world().Extension<UiSystem>().AddCanvas(*this); }

void Canvas::OnDisable() {
    // The system may be absent here, and then there is no registration to withdraw.
    if (auto* ui = world().FindExtension<UiSystem>()) ui->RemoveCanvas(*this);
}

void Canvas::OnDestroy() {
    if (auto* rect = dynamic_cast<RectTransform*>(&transform())) RectTransform::ReleaseSlot(rect->uiParts().canvas, this);
}

}  // namespace engine
