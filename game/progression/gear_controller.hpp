#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "game/progression/collection_track.hpp"

namespace Zephyrcraft {

// The 18 gears: gear 0 is owned from the start, the others unlock in order at the milestones.
// Gears are worn over three garment models (t-shirt, hoodie, sweater) by swapping the model's
// texture; the lengths of the three texture lists split the gears over the models.
class GearController : public CollectionTrack {
public:
    engine::Ref<engine::MeshRenderer> tShirt, hoodie, sweater;
    std::vector<std::shared_ptr<engine::Texture>> tShirtTextureList, hoodieTextureList, sweaterTextureList;
    // Picture i shows gear i (sprite names in the interface atlas).
    std::vector<std::string> gearImages;
    // The change button's picture: the gear the next press puts on.
    engine::Ref<engine::Image> gearImage;
    engine::Ref<engine::MeshRenderer> tShirtForCollectGear, hoodieForCollectGear, sweaterForCollectGear;

    // Puts on the next owned gear, wrapping to gear 0.
    void ChangeGear() { Next(); }
    // Unlocks the next gear and dresses the reveal model with it; the worn gear stays.
    void OnGearCollect() { Collect(); }

protected:
    void Start() override { StartTrack(); }
    CollectionTerms Terms() const override;
    void Wear(std::int32_t i) override;
    void Reveal(std::int32_t n) override;

private:
    // Shows gear g on one of three models (by the mapping), hiding the other two.
    void Dress(std::int32_t g, engine::MeshRenderer* shirt, engine::MeshRenderer* hood, engine::MeshRenderer* sweat);
};

}  // namespace Zephyrcraft
