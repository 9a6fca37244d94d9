#include "game/progression/jetpack_controller.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/math.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/progression/jetpack_milestone.hpp"
#include "services/analytics/analytics_handler.hpp"

namespace Zephyrcraft {

namespace {
std::int32_t Collected() { return engine::PlayerPrefs::GetInt(Constant::COLLECTED_JETPACK, 0); }
}  // namespace

void JetpackController::Start() {
    if (engine::Text* text = counter.Get())
        text->text(std::to_string(engine::SaturatingAdd(Collected(), 1)) + "/" + std::to_string(Constant::TOTAL_NUMBER_OF_JETPACK));
    activeJetpack = engine::PlayerPrefs::GetInt(Constant::CURRENT_JETPACK, activeJetpack);
    index = engine::SaturatingAdd(activeJetpack, -1);
    ChangeJetpack();
}

void JetpackController::Wear(std::int32_t i) {
    engine::MeshRenderer* model = jetpack.Get();
    if (!model) return;
    if (i >= 0 && static_cast<std::size_t>(i) < tJetpackTextureList.size())
        model->material().mainTexture(tJetpackTextureList[static_cast<std::size_t>(i)]);
    model->gameObject().SetActive(true);
}

void JetpackController::ChangeJetpack() {
    if (engine::GameObject* ribbon = newRibbon.Get()) ribbon->SetActive(false);
    const std::int32_t collected = Collected();
    engine::Debug::Log("The index........" + std::to_string(index) + "The Collected Jetpack......" +
                       std::to_string(collected));
    if (index < collected) {
        ++index;
        changeUIJetpackImage();
        if (static_cast<std::size_t>(index) < tJetpackTextureList.size()) {
            Wear(index);
            activeJetpack = index;
        } else if (index >= Constant::TOTAL_NUMBER_OF_JETPACK) {
            index = 0;
            Wear(0);
            activeJetpack = 0;
        }
    } else {
        index = 0;
        Wear(0);
        activeJetpack = 0;
        if (engine::Image* picture = jetpackImage.Get()) {
            std::size_t shown = collected == 0 ? 0 : 1;
            if (shown < jetpackImages.size()) picture->sprite(jetpackImages[shown]);
        }
    }
    engine::PlayerPrefs::SetInt(Constant::CURRENT_JETPACK, index);
}

void JetpackController::changeUIJetpackImage() {
    const std::int32_t collected = Collected();
    engine::Debug::Log("The Collected Jet Pack......" + std::to_string(collected) + "The index...." +
                       std::to_string(index + 1));
    engine::Debug::Log("The Total Number of Jetpack......." + std::to_string(Constant::TOTAL_NUMBER_OF_JETPACK));
    engine::Image* picture = jetpackImage.Get();
    if (!picture || jetpackImages.empty()) return;
    std::size_t shown = 0;
    if (collected < index + 1 || index + 1 == Constant::TOTAL_NUMBER_OF_JETPACK) shown = 0;
    else shown = static_cast<std::size_t>(index + 1);
    if (shown < jetpackImages.size()) picture->sprite(jetpackImages[shown]);
}

void JetpackController::OnJetpackCollect() {
    if (engine::GameObject* ribbon = newRibbon.Get()) ribbon->SetActive(true);
    const std::int32_t n = engine::SaturatingAdd(Collected(), 1);
    engine::PlayerPrefs::SetInt(Constant::COLLECTED_JETPACK, n);
    PlayJournal::Unlocked.Invoke(UnlockKind::Jetpack, n);
    AnalyticsHandler::CustomEvents("Jetpack Collected: " + std::to_string(n));
    if (engine::SaturatingAdd(n, 1) == Constant::TOTAL_NUMBER_OF_JETPACK) {
        if (GameManager* manager = GameManager::Instance(); manager && manager->jetpackMilestone.Get())
            manager->jetpackMilestone.Get()->gameObject().SetActive(false);
    }
    if (engine::Text* text = counter.Get())
        text->text(std::to_string(engine::SaturatingAdd(n, 1)) + "/" + std::to_string(Constant::TOTAL_NUMBER_OF_JETPACK));
    changeUIJetpackImage();
    if (engine::MeshRenderer* reveal = tJetpackForCollect.Get();
        reveal && static_cast<std::size_t>(n) < tJetpackTextureList.size()) {
        reveal->material().mainTexture(tJetpackTextureList[static_cast<std::size_t>(n)]);
        reveal->gameObject().SetActive(true);
    }
}

}  // namespace Zephyrcraft
