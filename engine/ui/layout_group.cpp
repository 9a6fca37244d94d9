/*
 * Measures an element's active children and positions them, leaving the arithmetic of the pattern
 * to the derived class through ContentSize and Place. PreferredSize and Arrange each begin with
 * Collect, which refills the shared lists, so neither relies on the other having run. Entries with
 * the same index in those lists describe the same child.
 */
#include "engine/ui/layout_group.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/ui/content_size_fitter.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

Vector2 LayoutSizeOf(RectTransform& element) {
    if (ContentSizeFitter* fitter = element.uiParts().fitter; fitter && fitter->enabled()) {
        const Vector2 own = element.SizeIn(element.ParentSize());
        const Vector2 fitted = fitter->PreferredSize(element);
        // Each axis is chosen alone, and a negative fitted value falls back to the own size:
        // fitted (120, -1) with own (100, 40) gives (120, 40) when both axes fit.
        return {fitter->horizontalFit() == ContentSizeFitter::FitMode::PreferredSize && fitted.x >= 0.0f ? fitted.x : own.x,
                fitter->verticalFit() == ContentSizeFitter::FitMode::PreferredSize && fitted.y >= 0.0f ? fitted.y : own.y};
    }
    // Leaves out any anchor span. Arrange brings the anchors together, after which the size delta
    // is the whole size.
    return element.sizeDelta();
}

void LayoutGroup::Awake() {
    if (RectTransform* rect = RectTransform::OfPart(*this)) RectTransform::ClaimSlot(rect->uiParts().layoutGroup, this);
}

void LayoutGroup::OnDestroy() {
    if (auto* rect = dynamic_cast<RectTransform*>(&transform())) RectTransform::ReleaseSlot(rect->uiParts().layoutGroup, this);
}

void LayoutGroup::Collect(RectTransform& self) {
    children_.clear();
    sizes_.clear();
    for (GameObject* child : self.gameObject().children()) {
        if (!child->activeSelf()) continue;
        auto* rect = RectTransform::Of(child->transform());
        if (!rect) continue;
        children_.push_back(rect);
        sizes_.push_back(LayoutSizeOf(*rect));
    }
}

Vector2 LayoutGroup::AlignedStart(Vector2 block, Vector2 inner) const {
    // Shares out the free space: padding 10, inner width 300, block 200 and factor 0.5 start at
    // 60. A block larger than the space gets a negative share and spills over.
    return {padding_.left + (inner.x - block.x) * ColumnFactor(),
            padding_.bottom + (inner.y - block.y) * RowFactor()};
}

Vector2 LayoutGroup::PreferredSize(RectTransform& self) {
    Collect(self);
    const Vector2 content = ContentSize(sizes_);
    return {content.x + padding_.left + padding_.right, content.y + padding_.top + padding_.bottom};
}

void LayoutGroup::Arrange(RectTransform& self, Vector2 size) {
    Collect(self);
    if (children_.empty()) return;
    const Vector2 inner{size.x - padding_.left - padding_.right, size.y - padding_.top - padding_.bottom};
    corners_.assign(children_.size(), Vector2(0.0f));
    // Starts from the sizes asked for, so an entry that Place leaves alone keeps its size.
    placedSizes_ = sizes_;
    Place(sizes_, inner, corners_, placedSizes_);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        RectTransform& child = *children_[i];
        // Anchored at the parent's lower-left corner, a child's anchored position is its pivot's
        // place from that corner.
        if (child.anchorMin() != Vector2(0.0f)) child.anchorMin(Vector2(0.0f));
        if (child.anchorMax() != Vector2(0.0f)) child.anchorMax(Vector2(0.0f));
        if (child.sizeDelta() != placedSizes_[i]) child.sizeDelta(placedSizes_[i]);
        // Moves from corner to pivot: corner 10, width 100 and pivot 0.5 give 60.
        const Vector2 at = corners_[i] + child.pivot() * placedSizes_[i];
        // Must follow the anchor changes, since both the getter and the setter measure from a
        // reference point that depends on the anchors.
        if (child.anchoredPosition() != at) child.anchoredPosition(at);
    }
}

}  // namespace engine
