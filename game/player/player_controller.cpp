#include "game/player/player_controller.hpp"

namespace Zephyrcraft {

void PlayerController::Awake() {
    initialPosition = transform().position();
    playerCurrentState = PlayerState::Reset;
}

}  // namespace Zephyrcraft
