#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class GameObject;
class Image;
class MeshRenderer;
class Text;
class Texture;
}  // namespace engine

namespace Zephyrcraft {

// The 9 jetpacks: jetpack 0 is owned from the start, the others unlock in order at the
// milestones. One model whose texture is swapped; activeJetpack picks the run's sound and trail.
class JetpackController : public engine::Component {
public:
    engine::Ref<engine::GameObject> newRibbon;
    engine::Ref<engine::Text> counter;
    engine::Ref<engine::MeshRenderer> jetpack;
    std::vector<std::shared_ptr<engine::Texture>> tJetpackTextureList;
    // Picture i shows jetpack i (sprite names in the interface atlas).
    std::vector<std::string> jetpackImages;
    engine::Ref<engine::Image> jetpackImage;
    engine::Ref<engine::MeshRenderer> tJetpackForCollect;
    // The jetpack in use.
    std::int32_t activeJetpack = 0;
    std::int32_t index = 0;

    // Switches to the next owned jetpack, wrapping to 0.
    void ChangeJetpack();
    // Unlocks the next jetpack and dresses the reveal model with it.
    void OnJetpackCollect();

protected:
    void Start() override;

private:
    void changeUIJetpackImage();
    void Wear(std::int32_t i);
};

}  // namespace Zephyrcraft
