#include "game/player/player_controller.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "lumenfox/gui/canvas_controller.hpp"

namespace Zephyrcraft {

void PlayerController::Awake() {
    initialPosition = transform().position();
    playerCurrentState = PlayerState::Reset;
}

void PlayerController::TapToStartButton() { StartCoroutine(readyToSlide()); }

engine::Coroutine PlayerController::readyToSlide() {
    gameStartTime = world().time().time();
    if (auto* controller = Lumenfox::GUI::CanvasController::Instance()) {
        controller->LoadScreen("Hud", true);
        controller->DestroyScreen("MainMenu", true, false);
    }
    if (engine::GameObject* follow = mainCamera.Get()) follow->SetActive(false);
    if (engine::GameObject* intro = animatedCamera.Get()) {
        if (auto* animator = intro->GetComponent<engine::Animator>()) animator->SetTrigger("MoveCamera");
    }
    co_await engine::WaitSeconds{1.5f};
    if (engine::GameObject* intro = animatedCamera.Get()) intro->SetActive(false);
    if (engine::GameObject* follow = mainCamera.Get()) follow->SetActive(true);
}

}  // namespace Zephyrcraft
