#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace Zephyrcraft {

// The reveal box: each time it appears it empties itself (the reveal dresses the model it shows)
// and plays its sound through the sound controller.
class SwagBox : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> boxApearAudioClip;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::Ref<engine::GameObject>> meshes;

    // Hides every object inside the box.
    void ResetMeshes();

protected:
    void OnEnable() override;
};

}  // namespace Zephyrcraft
