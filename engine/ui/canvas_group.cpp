/*
 * Registers a group in its element's slot and keeps the shared count of groups ignoring their
 * parents, which AnyIgnoresParents reads.
 */
#include "engine/ui/canvas_group.hpp"

#include "engine/ui/rect_transform.hpp"

namespace engine {

void CanvasGroup::Awake() {
    if (RectTransform* rect = RectTransform::OfPart(*this)) RectTransform::ClaimSlot(rect->uiParts().group, this);
}

void CanvasGroup::ignoreParentGroups(bool value) {
    // An unchanged value must not be counted twice, since the destructor subtracts only one.
    if (value == ignoreParentGroups_) return;
    ignoreParentGroups_ = value;
    ignoringParents_.fetch_add(value ? 1 : -1, std::memory_order_relaxed);
}

CanvasGroup::~CanvasGroup() {
    if (ignoreParentGroups_) ignoringParents_.fetch_sub(1, std::memory_order_relaxed);
}

void CanvasGroup::OnDestroy() {
    if (auto* rect = dynamic_cast<RectTransform*>(&transform())) RectTransform::ReleaseSlot(rect->uiParts().group, this);
}

}  // namespace engine
