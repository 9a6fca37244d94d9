/*
 * Each enable hides the box's objects first, then plays the appear clip once on the box's own
 * audio source.
 */
#include "game/progression/swag_box.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "game/progression/sound_controller.hpp"

namespace Zephyrcraft {

void SwagBox::ResetMeshes() {
    for (auto& mesh : meshes)
        if (engine::GameObject* object = mesh.Get()) object->SetActive(false);
}

void SwagBox::OnEnable() {
    ResetMeshes();
    audioSource = GetComponent<engine::AudioSource>();
    // With no controller yet or no clip set, the box appears silently.
    if (SoundController* sound = SoundController::GetInstance(); sound && boxApearAudioClip)
        sound->PlaySFX(audioSource.Get(), boxApearAudioClip, false);
}

}  // namespace Zephyrcraft
