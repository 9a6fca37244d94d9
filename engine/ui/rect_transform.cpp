/*
 * Converts between the anchored position, which is relative to the parent's rectangle, and the
 * local position held by the base transform. syncedLocal_ remembers the local position last
 * matched to the anchored one; when the actual one differs, the element was moved through the
 * plain transform and that move wins. Sizes are worked out by climbing the parents, while the
 * screen queries use the results of the latest layout.
 */
#include "engine/ui/rect_transform.hpp"

#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/game_object.hpp"

namespace engine {

// In a parent 400 wide, anchors 0 to 1 with a delta of -20 give 380; equal anchors give the delta
// alone.
Vector2 RectTransform::SizeIn(Vector2 parentSize) const { return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_; }

Vector2 RectTransform::ParentSize() const {
    if (const Transform* p = parent()) {
        // Recurses up to the first parent that is missing or has a plain transform, where rootSize
        // takes over, so the cost grows with depth.
        if (auto* rect = Of(*p)) return rect->SizeIn(rect->ParentSize());
    }
    return rootSize;
}

Rect RectTransform::rect() const {
    Vector2 size = SizeIn(ParentSize());
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::ReferencePoint() const {
    Vector2 parentSize = rootSize;
    Vector2 parentPivot{0.5f, 0.5f};
    if (auto* p = parent() ? Of(*parent()) : nullptr) {
        parentSize = p->SizeIn(p->ParentSize());
        parentPivot = p->pivot_;
    }
    // Parent width 400 and pivot 0.5, anchors 0.25 to 0.75 and own pivot 0 give 400 * (0.25 - 0.5)
    // = -100.
    return parentSize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_ - parentPivot);
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector3 local = localPosition();
    // Answers with an outside move that is not captured yet, without storing it.
    if (local != syncedLocal_) return Vector3(Vector2(local) - ReferencePoint(), local.z);
    return anchoredPosition_;
}

void RectTransform::anchoredPosition3D(Vector3 value) {
    anchoredPosition_ = value;
    Vector3 local(ReferencePoint() + Vector2(value), value.z);
    // Recorded with the write, so that the next read doesn't take it for an outside move.
    syncedLocal_ = local;
    if (local != localPosition()) localPosition(local);
}

// Has to run before an anchor or the pivot changes: the outside move must be converted with the
// old reference point, or the same local position would yield another anchored position.
void RectTransform::CaptureLocalPosition() {
    Vector3 local = localPosition();
    if (local == syncedLocal_) return;
    anchoredPosition_ = Vector3(Vector2(local) - ReferencePoint(), local.z);
    syncedLocal_ = local;
}

// Takes in an outside move first, then places the element. Without one the anchored position holds
// and the local one follows the parent: at anchored x 10, a reference point going from -200 to
// -300 moves local x from -190 to -290.
void RectTransform::SyncLocalPosition(Vector2 referencePoint) {
    Vector3 local = localPosition();
    if (local != syncedLocal_) anchoredPosition_ = Vector3(Vector2(local) - referencePoint, local.z);
    Vector3 placed(referencePoint + Vector2(anchoredPosition_), anchoredPosition_.z);
    syncedLocal_ = placed;
    if (placed != local) localPosition(placed);
}

std::array<Vector2, 4> RectTransform::screenCorners() const {
    const Rect& r = screenRect_;
    std::array<Vector2, 4> corners{{{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}}};
    if (screenRotation_.turned()) {
        for (Vector2& c : corners) c = screenRotation_.Apply(c);
    }
    return corners;
}

Vector2 RectTransform::screenCentre() const {
    const Rect& r = screenRect_;
    const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    return screenRotation_.turned() ? screenRotation_.Apply(centre) : centre;
}

Vector2 RectTransform::WorldToAnchoredPosition(const Vector3& world) const {
    const Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    // Depth is dropped; without a parent, world space serves as the parent's space.
    return Vector2(inParent) - ReferencePoint();
}

RectTransform* RectTransform::OfPart(const Component& part) {
    auto* rect = dynamic_cast<RectTransform*>(&part.transform());
    if (!rect) {
        Debug::LogWarning("'" + part.Name() + "' has an interface part but a plain transform; create the object with a "
                          "RectTransform so that it is laid out and drawn",
                          &part);
    }
    return rect;
}

void RectTransform::WarnDuplicate(const Component& part) {
    Debug::LogWarning("'" + part.Name() + "' already has an interface part of this kind; the second one is ignored",
                      &part);
}

}  // namespace engine
