#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "game/progression/collection_track.hpp"

namespace Zephyrcraft {

// The 9 jetpacks: jetpack 0 is owned from the start, the others unlock in order at the
// milestones. One model whose texture is swapped; activeJetpack picks the run's sound and trail.
class JetpackController : public CollectionTrack {
public:
    engine::Ref<engine::MeshRenderer> jetpack;
    std::vector<std::shared_ptr<engine::Texture>> tJetpackTextureList;
    // Picture i shows jetpack i (sprite names in the interface atlas).
    std::vector<std::string> jetpackImages;
    engine::Ref<engine::Image> jetpackImage;
    engine::Ref<engine::MeshRenderer> tJetpackForCollect;
    // The jetpack in use.
    std::int32_t activeJetpack = 0;

    // Switches to the next owned jetpack, wrapping to 0.
    void ChangeJetpack() { Next(); }
    // Unlocks the next jetpack and dresses the reveal model with it.
    void OnJetpackCollect() { Collect(); }

protected:
    void Start() override;
    CollectionTerms Terms() const override;
    // Jetpack 0 is always put on; another only when it has its texture.
    void Wear(std::int32_t i) override;
    void Reveal(std::int32_t n) override;
};

}  // namespace Zephyrcraft
