#pragma once

#include "engine/core/math.hpp"
#include "engine/core/rect.hpp"
#include "engine/core/transform.hpp"

namespace engine {

// The transform of an interface element: a rectangle placed inside its parent's rectangle by
// anchors (fractions of the parent), a pivot (fraction of itself), an anchored position (the
// pivot's offset from the anchor point) and a size delta (size beyond the anchors' span).
class RectTransform : public Transform {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(Vector2 value) { anchorMin_ = value; }
    Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(Vector2 value) { anchorMax_ = value; }
    Vector2 pivot() const { return pivot_; }
    void pivot(Vector2 value) { pivot_ = value; }
    Vector2 anchoredPosition() const { return Vector2(anchoredPosition_); }
    void anchoredPosition(Vector2 value) { anchoredPosition_ = Vector3(value, anchoredPosition_.z); }
    Vector3 anchoredPosition3D() const { return anchoredPosition_; }
    void anchoredPosition3D(Vector3 value) { anchoredPosition_ = value; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 value) { sizeDelta_ = value; }

    // The rectangle in the element's own space (origin at the pivot), from the parent's size.
    Rect rect() const;
    // The size the element would have inside a parent of the given size.
    Vector2 SizeIn(Vector2 parentSize) const;

    // The parent's rectangle size, or the canvas reference size for a top element.
    Vector2 ParentSize() const;
    // Size of the top element's space when no parent rectangle exists (the canvas sets it).
    static inline Vector2 rootSize{1080.0f, 1920.0f};

private:
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector3 anchoredPosition_{0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
