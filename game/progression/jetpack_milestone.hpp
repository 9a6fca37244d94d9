#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class MeshRenderer;
class Texture;
}  // namespace engine

namespace Zephyrcraft {

// The marker of the next jetpack unlock, with a half-transparent preview of that jetpack.
class JetpackMilestone : public engine::Component {
public:
    std::vector<float> milestoneZPos;
    engine::Ref<engine::MeshRenderer> tJetpackForCollect;
    std::vector<std::shared_ptr<engine::Texture>> tJetpackTextureList;
    void UpdateMilestone();

protected:
    void OnEnable() override;
};

}  // namespace Zephyrcraft
