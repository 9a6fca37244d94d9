/*
 * Fits the shared collection track to a single jetpack model that changes only its texture. Start
 * takes the saved choice into activeJetpack and index before it starts the track, and Wear updates
 * activeJetpack whenever it accepts a jetpack. Reveal paints a separate model, so showing a new
 * unlock does not touch activeJetpack.
 */
#include "game/progression/jetpack_controller.hpp"

#include "engine/core/player_prefs.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/image.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/progression/jetpack_milestone.hpp"

namespace Zephyrcraft {

void JetpackController::Start() {
    activeJetpack = engine::PlayerPrefs::GetInt(Constant::CURRENT_JETPACK, activeJetpack);
    index = activeJetpack;
    StartTrack();
}

JetpackController::CollectionTerms JetpackController::Terms() const {
    GameManager* manager = GameManager::Instance();
    JetpackMilestone* milestone = manager ? manager->jetpackMilestone.Get() : nullptr;
    return {Constant::COLLECTED_JETPACK, Constant::CURRENT_JETPACK,     Constant::TOTAL_NUMBER_OF_JETPACK,
            UnlockKind::Jetpack,         "Jetpack",                     jetpackImage.Get(),
            &jetpackImages,              milestone ? &milestone->gameObject() : nullptr};
}

void JetpackController::Wear(std::int32_t i) {
    const bool textured = i >= 0 && static_cast<std::size_t>(i) < tJetpackTextureList.size();
    // Jetpack 0 passes even without a texture and then keeps the model's present look; another
    // number without one changes nothing.
    if (i != 0 && !textured) return;
    // Set before the model check, so the choice counts even when there is no model to dress.
    activeJetpack = i;
    engine::MeshRenderer* model = jetpack.Get();
    if (!model) return;
    if (textured) PaintModel(model, tJetpackTextureList, static_cast<std::size_t>(i));
    model->gameObject().SetActive(true);
}

void JetpackController::Reveal(std::int32_t n) {
    engine::MeshRenderer* reveal = tJetpackForCollect.Get();
    if (PaintModel(reveal, tJetpackTextureList, static_cast<std::size_t>(n))) reveal->gameObject().SetActive(true);
}

}  // namespace Zephyrcraft
