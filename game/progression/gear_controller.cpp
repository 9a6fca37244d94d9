#include "game/progression/gear_controller.hpp"

#include "engine/core/math.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/progression/gear_mile_stone.hpp"
#include "services/analytics/analytics_handler.hpp"

namespace Zephyrcraft {

namespace {
void SetTexture(engine::MeshRenderer* renderer, const std::vector<std::shared_ptr<engine::Texture>>& list,
                std::size_t i) {
    if (renderer && i < list.size()) renderer->material().mainTexture(list[i]);
}
void Activate(engine::MeshRenderer* renderer, bool on) {
    if (renderer) renderer->gameObject().SetActive(on);
}
}  // namespace

void GearController::Start() {
    const std::int32_t collected = engine::PlayerPrefs::GetInt(Constant::COLLECTED_GEAR, 0);
    if (engine::Text* text = counter.Get())
        text->text(std::to_string(engine::SaturatingAdd(collected, 1)) + "/" + std::to_string(Constant::TOTAL_NUMBER_OF_GEAR));
    index = engine::SaturatingAdd(engine::PlayerPrefs::GetInt(Constant::CURRENT_GEAR, index), -1);
    ChangeGear();
}

void GearController::Dress(std::int32_t g, engine::MeshRenderer* shirt, engine::MeshRenderer* hood,
                           engine::MeshRenderer* sweat) {
    const auto nT = static_cast<std::int32_t>(tShirtTextureList.size());
    const auto nH = static_cast<std::int32_t>(hoodieTextureList.size());
    engine::MeshRenderer* models[3] = {shirt, hood, sweat};
    int which = g < nT ? 0 : (g < nT + nH ? 1 : 2);
    for (int m = 0; m < 3; ++m) Activate(models[m], m == which);
    if (which == 0) SetTexture(shirt, tShirtTextureList, static_cast<std::size_t>(g));
    else if (which == 1) SetTexture(hood, hoodieTextureList, static_cast<std::size_t>(g - nT));
    else SetTexture(sweat, sweaterTextureList, static_cast<std::size_t>(g - nT - nH));
}

void GearController::ChangeGear() {
    if (engine::GameObject* ribbon = newRibbon.Get()) ribbon->SetActive(false);
    const std::int32_t collected = engine::PlayerPrefs::GetInt(Constant::COLLECTED_GEAR, 0);
    if (index < collected) {
        ++index;
        changeUIGearImage();
        if (index >= Constant::TOTAL_NUMBER_OF_GEAR) index = 0;
        Dress(index, tShirt.Get(), hoodie.Get(), sweater.Get());
    } else {
        index = 0;
        Dress(0, tShirt.Get(), hoodie.Get(), sweater.Get());
        if (engine::Image* picture = gearImage.Get()) {
            std::size_t shown = collected == 0 ? 0 : 1;
            if (shown < gearImages.size()) picture->sprite(gearImages[shown]);
        }
    }
    engine::PlayerPrefs::SetInt(Constant::CURRENT_GEAR, index);
}

void GearController::changeUIGearImage() {
    engine::Image* picture = gearImage.Get();
    if (!picture || gearImages.empty()) return;
    const std::int32_t collected = engine::PlayerPrefs::GetInt(Constant::COLLECTED_GEAR, 0);
    std::size_t shown = 0;
    if (collected < index + 1 || index + 1 == Constant::TOTAL_NUMBER_OF_GEAR) shown = 0;
    else shown = static_cast<std::size_t>(index + 1);
    if (shown < gearImages.size()) picture->sprite(gearImages[shown]);
}

void GearController::OnGearCollect() {
    if (engine::GameObject* ribbon = newRibbon.Get()) ribbon->SetActive(true);
    const std::int32_t n = engine::SaturatingAdd(engine::PlayerPrefs::GetInt(Constant::COLLECTED_GEAR, 0), 1);
    engine::PlayerPrefs::SetInt(Constant::COLLECTED_GEAR, n);
    PlayJournal::Unlocked.Invoke(UnlockKind::Gear, n);
    AnalyticsHandler::CustomEvents("Gear Collected: " + std::to_string(n));
    if (engine::SaturatingAdd(n, 1) == Constant::TOTAL_NUMBER_OF_GEAR) {
        if (GameManager* manager = GameManager::Instance(); manager && manager->gearMileStone.Get())
            manager->gearMileStone.Get()->gameObject().SetActive(false);
    }
    if (engine::Text* text = counter.Get())
        text->text(std::to_string(engine::SaturatingAdd(n, 1)) + "/" + std::to_string(Constant::TOTAL_NUMBER_OF_GEAR));
    changeUIGearImage();
    if (n < Constant::TOTAL_NUMBER_OF_GEAR)
        Dress(n, tShirtForCollectGear.Get(), hoodieForCollectGear.Get(), sweaterForCollectGear.Get());
}

}  // namespace Zephyrcraft
