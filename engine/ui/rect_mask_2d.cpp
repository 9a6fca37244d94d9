/*
 * Registers the mask in its element's slot on waking and clears that slot on destruction if this
 * mask holds it.
 */
#include "engine/ui/rect_mask_2d.hpp"

#include "engine/ui/rect_transform.hpp"

namespace engine {

void RectMask2D::Awake() {
    if (RectTransform* rect = RectTransform::OfPart(*this)) RectTransform::ClaimSlot(rect->uiParts().mask, this);
}

void RectMask2D::OnDestroy() {
    if (auto* rect = dynamic_cast<RectTransform*>(&transform())) RectTransform::ReleaseSlot(rect->uiParts().mask, this);
}

}  // namespace engine
