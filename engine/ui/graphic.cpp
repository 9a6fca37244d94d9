/*
 * Claims the graphic slot of its rectangle on waking and gives it back on destruction, marking the
 * layout stale.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void Graphic::Populate(UiPainter& /*painter*/) {}

void Graphic::Awake() {
    if (RectTransform* rect = RectTransform::OfPart(*this)) RectTransform::ClaimSlot(rect->uiParts().graphic, this);
}

void Graphic::OnDestroy() {
    // The world may hold no interface system, so the result is tested before use.
    if (auto* ui = world().FindExtension<UiSystem>()) ui->layoutStale_ = true;
    if (auto* rect = dynamic_cast<RectTransform*>(&transform())) RectTransform::ReleaseSlot(rect->uiParts().graphic, this);
}

}  // namespace engine
