/*
 * Shared behaviour for the game's screens, mostly thin calls into the canvas controller, the tween
 * library and the game's sound and coin controllers. Each call first checks that its target exists
 * and does nothing, or answers false, when it does not. The back key test spans two steps:
 * LateUpdate records whether the screen is open, and FrontForBackKey later combines that record
 * with the current front screen.
 */
#include "game/screens/game_screen.hpp"

#include <algorithm>

#include "engine/tween/tweens.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/progression/coin_controller.hpp"
#include "game/progression/sound_controller.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/tweening/c_tween_animation.hpp"

namespace Zephyrcraft {

namespace {
// The view's own controller takes precedence over the shared instance. Either may be null, so
// callers test the result.
Lumenfox::GUI::CanvasController* ControllerOf(const Lumenfox::CanvasView& view) {
    if (auto* own = view.Controller()) return own;
    return Lumenfox::GUI::CanvasController::Instance();
}
}  // namespace

void GameScreen::Open(ECanvasScreen screen) const {
    if (auto* controller = ControllerOf(*this))
        controller->LoadScreen(Lumenfox::GUI::Assembly::Gameplay::ToString(screen), true);
}

void GameScreen::Close(ECanvasScreen screen) const {
    if (auto* controller = ControllerOf(*this))
        controller->DestroyScreen(Lumenfox::GUI::Assembly::Gameplay::ToString(screen), true, false);
}

void GameScreen::PressSequence(engine::Button& button, std::function<void()> action) {
    engine::Ref<engine::Transform> target = &button.transform();
    // Both references are checked when the tweens complete: if the button's transform or this
    // screen has gone by then, the action is dropped.
    engine::Ref<GameScreen> self = this;
    engine::Tweens::Scale(button.transform(), engine::Vector3(0.8f, 0.8f, 1.0f), 0.1f)
        .OnComplete([target, self, action = std::move(action)] {
            engine::Transform* t = target.Get();
            if (!t) return;
            engine::Tweens::Scale(*t, engine::Vector3(1.0f), 0.1f).OnComplete([self, action] {
                if (self.Get() && action) action();
            });
        });
}

void GameScreen::RestartEntryTweens() {
    // The false leaves inactive children out of the search.
    for (auto* tween : GetComponentsInChildren<Lumenfox::Tweening::CTweenAnimation>(false))
        tween->DORestartById("Entry");
}

bool GameScreen::IsFrontScreen() const {
    auto* controller = ControllerOf(*this);
    if (!controller) return false;
    return controller->FrontCanvas() == this;
}

bool GameScreen::IsListedOpen() const {
    auto* controller = ControllerOf(*this);
    if (!controller) return false;
    return controller->IsActiveCanvas(*this);
}

// The recorded value is deliberately older than the key press: a screen opened by that press still
// has false here and ignores it.
void GameScreen::LateUpdate() { openBeforeKeys_ = IsListedOpen(); }

bool GameScreen::FrontForBackKey() const { return openBeforeKeys_ && IsFrontScreen(); }

void GameScreen::ButtonSound(int k) {
    if (SoundController* sound = SoundController::GetInstance()) sound->PlayButtonSound(k);
}

void GameScreen::Write(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->text(value);
}

void GameScreen::PayCoins(std::int32_t amount) {
    // Does nothing when there is no manager or it has no coin controller; the amount is then not
    // kept for later.
    if (GameManager* manager = GameManager::Instance(); manager && manager->coinController.Get())
        manager->coinController.Get()->UpdateCoin(amount);
}

}  // namespace Zephyrcraft
