/*
 * Writes the run's values straight into the widgets through checked references, so a widget that
 * is not there is skipped. The one piece of state kept between calls is isShownCompleteWorldText,
 * which holds back the world-complete banner until OnCompleteEntryAnimation clears it for the next
 * run.
 */
#include "game/screens/ui_hud.hpp"

#include "engine/core/color.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/screens/ui_main_menu.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"

namespace Zephyrcraft {

namespace {

engine::Color Rgba8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

void Show(const engine::Ref<engine::GameObject>& object, bool value) {
    if (engine::GameObject* o = object.Get()) o->SetActive(value);
}

}  // namespace

void UiHud::Score(float value) {
    if (engine::Text* text = scoreText.Get()) text->text(GeneralNumber(value) + "m");
}

void UiHud::LaunchType(const std::string& value) {
    engine::Text* text = launchTypeText.Get();
    if (!text) return;
    // The rating has to match exactly; any other text is still shown, in the colour left by the
    // rating before it.
    if (value == "Totally Epic!!!")
        text->color(Rgba8(255, 107, 249));
    else if (value == "Epic")
        text->color(Rgba8(0, 234, 56));
    else if (value == "Awesome")
        text->color(Rgba8(255, 239, 63));
    else if (value == "Ok")
        text->color(Rgba8(162, 250, 255));
    text->text(value);
}

void UiHud::CanUseJetpack(bool value) { Show(jetpack, value); }

void UiHud::FillFuelBar(float value) {
    float fill = value;
    if (engine::Image* bar = jetpackFillbar.Get()) {
        bar->fillAmount(value);
        // Read back because the image limits the fill: -0.1 becomes 0 and hides the marker.
        // Without a bar the raw value decides.
        fill = bar->fillAmount();
    }
    if (engine::RectTransform* marker = topImage.Get()) {
        marker->gameObject().SetActive(fill != 0.0f);
        const engine::Vector3 at = marker->localPosition();
        // A half-full gauge puts the marker at 0.5 * 655 - 515 = -187.5.
        marker->localPosition({at.x, value * kFuelTravel + kFuelEmptyY, 0.0f});
    }
}

void UiHud::StartCountDown(bool value) { Show(countDownText, value); }

void UiHud::TapDetaction(bool value) { Show(tapDetection, value); }

void UiHud::CompleteWorldText(bool value) {
    engine::GameObject* banner = completeWorldText.Get();
    if (!banner || banner->activeSelf() || isShownCompleteWorldText) return;
    banner->SetActive(value);
    // Storing the argument rather than true means that a call with false does not use up the run's
    // one showing.
    isShownCompleteWorldText = value;
    if (auto* tween = banner->GetComponent<Lumenfox::Tweening::CTweenAnimation>()) tween->DORestartById("Play");
}

void UiHud::OnCompleteEntryAnimation() {
    GameScreen::OnCompleteEntryAnimation();
    Show(tapDetection, true);
    isShownCompleteWorldText = false;
}

}  // namespace Zephyrcraft
