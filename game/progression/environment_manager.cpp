/*
 * Keeps a moving window of background segments switched on as the player's z grows. Update decides
 * when to load, and loadBg advances bgNo, queues that segment in allBg and retires the oldest. The
 * lap count lives in GameManager, where Update and Island read it, and the reset event sets it
 * back to zero.
 */
#include "game/progression/environment_manager.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/player/player_controller.hpp"

namespace Zephyrcraft {

void EnvironmentManager::OnEnable() {
    resetListener_ = PlayerController::OnReset.Subscribe([this] { onReset(); });
}

void EnvironmentManager::OnDisable() { resetListener_.Reset(); }

void EnvironmentManager::Start() {
    if (allBgReferance.empty()) return;
    allBg.push_back(allBgReferance[0]);
    if (engine::GameObject* first = allBgReferance[0].Get()) first->SetActive(true);
}

void EnvironmentManager::Update() {
    GameManager* manager = GameManager::Instance();
    PlayerController* player = manager ? manager->playerController.Get() : nullptr;
    const auto count = static_cast<std::int32_t>(allBgReferance.size());
    if (!player || count == 0) return;
    const float z = player->transform().position().z;
    // With a distance of 500, a gameRorationValue of 2000 and one lap done, the next segment loads
    // once z exceeds 2500. This branch loads at most one segment per Update.
    if (bgNo < count - 1 && static_cast<std::size_t>(bgNo) < instantiateDistance.size() &&
        z > instantiateDistance[static_cast<std::size_t>(bgNo)] +
                manager->gameRorationValue * static_cast<float>(manager->gameRoration)) {
        loadBg();
    }
    // Reached in the same Update that loaded the last segment, so the first one follows without a
    // distance check; loadBg turns -1 into index 0.
    if (bgNo >= count - 1) {
        bgNo = -1;
        loadBg();
    }
}

void EnvironmentManager::loadBg() {
    GameManager* manager = GameManager::Instance();
    const auto count = static_cast<std::int32_t>(allBgReferance.size());
    ++bgNo;
    if (bgNo < 0 || bgNo >= count) return;
    engine::Ref<engine::GameObject> next = allBgReferance[static_cast<std::size_t>(bgNo)];
    allBg.push_back(next);
    if (engine::GameObject* object = next.Get()) object->SetActive(true);
    // In the first lap indices 1 to 3 only add to the window; from index 4 on, each load also
    // drops one.
    if (bgNo > 3 || (manager && manager->gameRoration > 0)) {
        if (engine::GameObject* oldest = allBg.front().Get()) oldest->SetActive(false);
        allBg.erase(allBg.begin());
    }
    // Raised before Update loads index 0 again, so an Island enabled with that segment reads the
    // new lap.
    if (bgNo + 1 == count && manager) ++manager->gameRoration;
}

void EnvironmentManager::onReset() {
    for (engine::GameObject* child : gameObject().children()) child->SetActive(false);
    allBg.clear();
    // Must be zero before the first segment is switched on below, for the same reason.
    if (GameManager* manager = GameManager::Instance()) manager->gameRoration = 0;
    bgNo = 0;
    if (allBgReferance.empty()) return;
    allBg.push_back(allBgReferance[0]);
    if (engine::GameObject* first = allBgReferance[0].Get()) first->SetActive(true);
}

void Island::OnEnable() {
    GameManager* manager = GameManager::Instance();
    const float laps = manager ? static_cast<float>(manager->gameRoration) : 0.0f;
    const float lap = manager ? manager->gameRorationValue : 0.0f;
    // Worked out from defaultPosition, not the current position, so repeated enabling does not add
    // up.
    transform().localPosition({defaultPosition.x, defaultPosition.y, defaultPosition.z - lap * laps});
}

}  // namespace Zephyrcraft
