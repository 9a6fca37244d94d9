#include "game/screens/save_notice.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/player_prefs.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_element.hpp"
#include "game/world/ui_palette.hpp"

namespace Zephyrcraft {

SaveNotice& SaveNotice::Attach(engine::World& world) {
    engine::GameObject& object = world.CreateGameObject("SaveNotice", nullptr, std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(object.transform());
    rect.anchorMin({0, 0});
    rect.anchorMax({1, 1});
    rect.sizeDelta({0, 0});
    world.DontDestroyOnLoad(object);
    return object.AddComponent<SaveNotice>();
}

void SaveNotice::Awake() {
    auto& canvas = gameObject().AddComponent<engine::Canvas>();
    canvas.overrideSorting(true);
    canvas.sortingOrder(31000);  // in front of the screens and the house ads
    canvas.screenMatchMode(engine::Canvas::ScreenMatchMode::Expand);
    group_ = &gameObject().AddComponent<engine::CanvasGroup>();
    group_->blocksRaycasts(false);
    group_->interactable(false);

    // A plum pill with a red edge under the top edge, clear of the coin pill and the cog, in the
    // display face the screens write their titles in.
    engine::RectTransform& pill = engine::CreateUiElement(world(), "SaveNoticePill", gameObject(), {0, -250}, {820, 112});
    pill.anchorMin({0.5f, 1.0f});
    pill.anchorMax({0.5f, 1.0f});
    auto& panel = pill.gameObject().AddComponent<engine::Image>();
    panel.color(UiPalette::Ink);
    panel.gradient(UiPalette::Ink * 0.8f + engine::Color{0, 0, 0, 0.2f});
    panel.cornerRadius(56.0f);
    panel.border(6.0f, UiPalette::RedTop);
    panel.shadow({{0.0f, -8.0f}, 14.0f, UiPalette::DropShadow});
    panel.raycastTarget(false);
    engine::RectTransform& caption = engine::CreateStretchedUiElement(world(), "SaveNoticeText", pill.gameObject());
    auto& text = caption.gameObject().AddComponent<engine::Text>();
    text.text(kText);
    text.font(engine::Font::Display());
    text.fontSize(50);
    text.alignment(engine::TextAnchor::MiddleCenter);
    text.color(UiPalette::Text);
    text.outline(3.5f, UiPalette::Ink);
    text.raycastTarget(false);
    pill_ = &pill.gameObject();
    pill_->SetActive(false);
}

bool SaveNotice::Showing() const { return pill_ && pill_->activeSelf(); }

void SaveNotice::Update() {
    if (!shown_) {
        if (engine::PlayerPrefs::Store()->UnsavedCount() == 0) return;
        shown_ = true;
        left_ = kShownSeconds;
        if (pill_) pill_->SetActive(true);
    }
    if (!Showing()) return;
    // Real time: the notice goes on its way while the game is paused or slowed.
    left_ -= world().time().unscaledDeltaTime();
    if (group_) group_->alpha(std::clamp(left_ / kFadeSeconds, 0.0f, 1.0f));
    if (left_ <= 0.0f && pill_) pill_->SetActive(false);
}

}  // namespace Zephyrcraft
