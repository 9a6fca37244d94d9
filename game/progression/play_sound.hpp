#pragma once

#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace Zephyrcraft {

// Plays its object's audio source each time the object is enabled, if sound is on.
class PlaySound : public engine::Component {
public:
    // Its own object's audio source, looked up each time it is enabled.
    engine::Ref<engine::AudioSource> audioSource;

protected:
    void OnEnable() override;
};

}  // namespace Zephyrcraft
