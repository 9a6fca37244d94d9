#pragma once

#include <array>

#include "engine/core/math.hpp"
#include "engine/core/rect.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/ui_painter.hpp"
#include "engine/ui/ui_parts.hpp"

namespace engine {

class UiLayout;

// The transform of an interface element: a rectangle placed inside its parent's rectangle by
// anchors (fractions of the parent), a pivot (fraction of itself), an anchored position (the
// pivot's offset from the anchor point) and a size delta (size beyond the anchors' span).
//
// The local position mirrors the anchored position: it is the pivot's place in the parent's space
// (origin at the parent's pivot). Setting either one moves the element; a local or world position
// written through the plain transform is read back into the anchored position, so tweens of either
// kind work. The local scale scales the element about its pivot, and its turn about the z axis
// turns it about its pivot, in drawing and in hit testing.
class RectTransform : public Transform {
public:
    RectTransform() : Transform(true) {}

    Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(Vector2 value) {
        CaptureLocalPosition();
        anchorMin_ = value;
    }
    Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(Vector2 value) {
        CaptureLocalPosition();
        anchorMax_ = value;
    }
    Vector2 pivot() const { return pivot_; }
    void pivot(Vector2 value) {
        CaptureLocalPosition();
        pivot_ = value;
    }
    Vector2 anchoredPosition() const { return Vector2(anchoredPosition3D()); }
    void anchoredPosition(Vector2 value) { anchoredPosition3D(Vector3(value, anchoredPosition3D().z)); }
    Vector3 anchoredPosition3D() const;
    void anchoredPosition3D(Vector3 value);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 value) { sizeDelta_ = value; }

    // The rectangle in the element's own space (origin at the pivot), from the parent's size.
    Rect rect() const;
    // The size the element would have inside a parent of the given size.
    Vector2 SizeIn(Vector2 parentSize) const;

    // The parent's rectangle size, or the canvas reference size for a top element.
    Vector2 ParentSize() const;
    // Size of the top element's space when no parent rectangle exists (an element outside any canvas).
    static inline const Vector2 rootSize{1080.0f, 1920.0f};

    // The element's rectangle in screen pixels (from the bottom-left) as of the latest interface
    // layout that reached it; empty before it was first laid out.
    Rect screenRect() const { return screenRect_; }
    // The element's turn on screen as of the latest layout: the unturned screenRect() turns about
    // the pivot by this (the sum of the turns down the hierarchy).
    const UiRotation& screenRotation() const { return screenRotation_; }
    // The corners of the element on screen, turned (bottom-left, bottom-right, top-right, top-left
    // of the unturned rectangle), as of the latest layout.
    std::array<Vector2, 4> screenCorners() const;
    // The centre of the element on screen, turned, as of the latest layout: where a click lands.
    Vector2 screenCentre() const;
    // A world position expressed as an anchored position of this element (x, y; z = 0).
    Vector2 WorldToAnchoredPosition(const Vector3& world) const;

    // The interface parts on this element; each part registers itself as it wakes.
    UiParts& uiParts() { return parts_; }
    const UiParts& uiParts() const { return parts_; }
    // The rectangle transform of a part's object; logs a warning when the object has a plain transform.
    static RectTransform* OfPart(const Component& part);
    // The transform as a rectangle transform, or null, without a cast (the interface's walks ask
    // it for every element and parent, every frame).
    static RectTransform* Of(Transform& transform) {
        return transform.isRectTransform() ? static_cast<RectTransform*>(&transform) : nullptr;
    }
    static const RectTransform* Of(const Transform& transform) { return Of(const_cast<Transform&>(transform)); }
    // Records a part in its slot; a second part of the same kind on one element is ignored with a warning.
    template <class T>
    static void ClaimSlot(T*& slot, T* part) {
        if (slot && slot != part) {
            WarnDuplicate(*part);
            return;
        }
        slot = part;
    }
    // Clears a slot when the part that holds it goes.
    template <class T>
    static void ReleaseSlot(T*& slot, const T* part) {
        if (slot == part) slot = nullptr;
    }

private:
    friend class UiLayout;

    static void WarnDuplicate(const Component& part);
    // The anchor reference point in the parent's space (origin at the parent's pivot): where an
    // anchored position of zero puts the pivot.
    Vector2 ReferencePoint() const;
    // Reads a local position written through the plain transform back into the anchored position.
    void CaptureLocalPosition();
    // Places the local position from the anchored position, given the reference point the layout
    // computed; called by the layout each frame.
    void SyncLocalPosition(Vector2 referencePoint);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector3 anchoredPosition_{0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    // The local position as last written from the anchored position; a different local position
    // means someone moved the element through the plain transform.
    Vector3 syncedLocal_{0.0f};

    UiParts parts_;
    Rect screenRect_{};
    UiRotation screenRotation_{};
};

}  // namespace engine
