/*
 * Fits the shared collection track to the gears: where they are stored, which pictures and marker
 * they use, and how a gear number becomes a garment. Wear and Reveal both end in Dress and differ
 * only in the three models they pass, so the worn outfit and the reveal follow one mapping. The
 * lengths of the texture lists set that mapping, so adding a shirt texture shifts the numbers of
 * the hoodies and sweaters.
 */
#include "game/progression/gear_controller.hpp"

#include "engine/render/renderer.hpp"
#include "engine/ui/image.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/progression/gear_mile_stone.hpp"

namespace Zephyrcraft {

namespace {
void Activate(engine::MeshRenderer* renderer, bool on) {
    // A model that is not there is skipped, so the others still switch.
    if (renderer) renderer->gameObject().SetActive(on);
}
}  // namespace

GearController::CollectionTerms GearController::Terms() const {
    GameManager* manager = GameManager::Instance();
    GearMileStone* milestone = manager ? manager->gearMileStone.Get() : nullptr;
    return {Constant::COLLECTED_GEAR, Constant::CURRENT_GEAR,     Constant::TOTAL_NUMBER_OF_GEAR,
            UnlockKind::Gear,         "Gear",                     gearImage.Get(),
            &gearImages,              milestone ? &milestone->gameObject() : nullptr};
}

void GearController::Wear(std::int32_t i) { Dress(i, tShirt.Get(), hoodie.Get(), sweater.Get()); }

void GearController::Reveal(std::int32_t n) {
    Dress(n, tShirtForCollectGear.Get(), hoodieForCollectGear.Get(), sweaterForCollectGear.Get());
}

void GearController::Dress(std::int32_t g, engine::MeshRenderer* shirt, engine::MeshRenderer* hood,
                           engine::MeshRenderer* sweat) {
    const auto nT = static_cast<std::int32_t>(tShirtTextureList.size());
    const auto nH = static_cast<std::int32_t>(hoodieTextureList.size());
    engine::MeshRenderer* models[3] = {shirt, hood, sweat};
    // Gear numbers run through the three lists end to end. With 5 shirts and 4 hoodies, gear 7 is
    // a hoodie (7 < 9) and takes hoodie texture 7 - 5 = 2.
    int which = g < nT ? 0 : (g < nT + nH ? 1 : 2);
    for (int m = 0; m < 3; ++m) Activate(models[m], m == which);
    if (which == 0) PaintModel(shirt, tShirtTextureList, static_cast<std::size_t>(g));
    else if (which == 1) PaintModel(hood, hoodieTextureList, static_cast<std::size_t>(g - nT));
    else PaintModel(sweat, sweaterTextureList, static_cast<std::size_t>(g - nT - nH));
}

}  // namespace Zephyrcraft
