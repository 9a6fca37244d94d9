/*
 * Finds the controller among its parents at creation and asks it to launch when the collider
 * leaves a volume tagged "Finish"; other tags are ignored.
 */
#include "game/player/player_child_object.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "game/player/player_controller.hpp"

namespace Zephyrcraft {

void PlayerChildObject::Awake() { playerController = GetComponentInParent<PlayerController>(true); }

void PlayerChildObject::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Finish")) return;
    if (PlayerController* player = playerController.Get()) player->DoAction(PlayerState::Launch);
}

}  // namespace Zephyrcraft
