/*
 * Occupies the group slot of its object's RectTransform from Awake until OnDestroy, so disabling
 * it does not free the slot.
 */
#include "engine/ui/canvas_group.hpp"

#include "engine/ui/rect_transform.hpp"

namespace engine {

void CanvasGroup::Awake() {
    if (RectTransform* rect = RectTransform::OfPart(*this)) RectTransform::ClaimSlot(rect->uiParts().group, this);
}

void CanvasGroup::OnDestroy() {
    if (auto* rect = dynamic_cast<RectTransform*>(&transform())) RectTransform::ReleaseSlot(rect->uiParts().group, this);
}

}  // namespace engine
