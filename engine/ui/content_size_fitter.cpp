/*
 * Sets a RectTransform's sizeDelta so that its size matches its measured content, an enabled
 * layout group taking precedence over an enabled text.
 */
#include "engine/ui/content_size_fitter.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

void ContentSizeFitter::Awake() {
    if (RectTransform* rect = RectTransform::OfPart(*this)) RectTransform::ClaimSlot(rect->uiParts().fitter, this);
}

void ContentSizeFitter::OnDestroy() {
    if (auto* rect = dynamic_cast<RectTransform*>(&transform())) RectTransform::ReleaseSlot(rect->uiParts().fitter, this);
}

Vector2 ContentSizeFitter::PreferredSize(RectTransform& self) const {
    if (LayoutGroup* group = self.uiParts().layoutGroup; group && group->enabled()) return group->PreferredSize(self);
    if (auto* text = dynamic_cast<Text*>(self.uiParts().graphic); text && text->enabled()) {
        if (auto* ui = world().FindExtension<UiSystem>()) return text->Measure(self.SizeIn(self.ParentSize()), ui->glyphs());
    }
    return {-1.0f, -1.0f};
}

// Resolves each axis on its own; one that is unconstrained, or measured as -1, keeps its present
// delta.
void ContentSizeFitter::Fit(RectTransform& self) const {
    if (horizontal_ == FitMode::Unconstrained && vertical_ == FitMode::Unconstrained) return;
    const Vector2 preferred = PreferredSize(self);
    // sizeDelta is added to the span between the anchors, so that span comes off first: anchors
    // covering 200 units and content of 300 give a delta of 100.
    const Vector2 span = (self.anchorMax() - self.anchorMin()) * self.ParentSize();
    Vector2 delta = self.sizeDelta();
    if (horizontal_ == FitMode::PreferredSize && preferred.x >= 0.0f) delta.x = preferred.x - span.x;
    if (vertical_ == FitMode::PreferredSize && preferred.y >= 0.0f) delta.y = preferred.y - span.y;
    // Written only on a difference, so a settled element is not set again every frame.
    if (delta != self.sizeDelta()) self.sizeDelta(delta);
}

}  // namespace engine
