/*
 * Checks the saved sound setting, which counts as on when unset, then hands the object's audio
 * source to the live SoundController, which ignores a null one.
 */
#include "game/progression/play_sound.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/player_prefs.hpp"
#include "game/foundation/constant.hpp"
#include "game/progression/sound_controller.hpp"

namespace Zephyrcraft {

void PlaySound::OnEnable() {
    if (engine::PlayerPrefs::GetString(Constant::IS_SOUND_ON, Constant::TRUE) != Constant::TRUE) return;
    audioSource = GetComponent<engine::AudioSource>();
    if (SoundController* controller = SoundController::GetInstance()) controller->PlaySFX(audioSource.Get());
}

}  // namespace Zephyrcraft
