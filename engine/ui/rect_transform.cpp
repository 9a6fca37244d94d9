#include "engine/ui/rect_transform.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

Vector2 RectTransform::SizeIn(Vector2 parentSize) const { return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_; }

Vector2 RectTransform::ParentSize() const {
    if (const Transform* p = parent()) {
        if (auto* rect = dynamic_cast<const RectTransform*>(p)) return rect->SizeIn(rect->ParentSize());
    }
    return rootSize;
}

Rect RectTransform::rect() const {
    Vector2 size = SizeIn(ParentSize());
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

}  // namespace engine
