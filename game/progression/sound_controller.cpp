/*
 * Plays the game's sounds through four audio sources and keeps the on/off setting. Awake settles
 * which controller serves, then Start binds the sources, reads the stored setting and starts the
 * music. Play requests pass the soundToggle_ check before they reach a source, while the stop
 * calls skip it. A source that is missing stays null, and requests for it do nothing.
 */
#include "game/progression/sound_controller.hpp"

#include <string>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/world.hpp"
#include "game/foundation/constant.hpp"

namespace Zephyrcraft {

engine::WorldLocal<engine::Ref<SoundController>> SoundController::instance;

void SoundController::Awake() {
    // A live controller keeps its place and the newcomer removes itself, so music and setting
    // carry on when a loaded scene brings its own controller.
    if (SoundController* live = instance->Get(); live && live != this) {
        duplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    *instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void SoundController::OnDestroy() {
    // A duplicate is destroyed too, and it must not clear the reference to the controller that
    // still serves.
    if (instance->Get() == this) instance->Reset();
}

void SoundController::Start() {
    // The object goes at the end of the frame, after starts have run: it must not play meanwhile.
    if (duplicate_) return;
    // The order of the audio sources on the object decides their roles, so reordering them swaps,
    // say, music and effects. With only two, buttons and music still work, while effects and voice
    // stay silent.
    auto sources = gameObject().GetComponents<engine::AudioSource>();
    if (sources.size() < 4) {
        engine::Debug::LogError("SoundController needs four audio sources on its object, found " +
                                    std::to_string(sources.size()),
                                this);
    }
    auto source = [&](std::size_t i) { return i < sources.size() ? sources[i] : nullptr; };
    asForButtons = source(0);
    asForBackground = source(1);
    asForAnySFX = source(2);
    asForVoiceHover = source(3);

    engine::Debug::Log(engine::PlayerPrefs::GetString(Constant::IS_SOUND_ON));
    // With nothing stored, sound counts as on; only the stored FALSE text turns it off.
    if (engine::PlayerPrefs::GetString(Constant::IS_SOUND_ON, Constant::TRUE) == Constant::FALSE) {
        soundToggle_ = false;
        engine::AudioListener::volume(0.0f);
    }
    // Needs no branch for sound off: the call returns at once when soundToggle_ is false.
    PlayBackgroundMusic();
}

std::shared_ptr<engine::AudioClip> SoundController::ClipAt(const std::vector<std::shared_ptr<engine::AudioClip>>& list,
                                                           int index, const char* listName) const {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        engine::Debug::LogError(std::string("SoundController: ") + listName + " has no entry " + std::to_string(index),
                                this);
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)];
}

void SoundController::PlayButtonSound(int a_Index) {
    if (!soundToggle_) return;
    if (auto clip = ClipAt(buttonSound, a_Index, "buttonSound")) PlayButtonSound(clip);
}

void SoundController::PlayButtonSound(const std::shared_ptr<engine::AudioClip>& a_Clip) {
    // Checked again because callers can reach this overload directly, without an index.
    if (!soundToggle_) return;
    if (engine::AudioSource* source = asForButtons.Get()) {
        source->clip(a_Clip);
        source->Play();
    }
}

void SoundController::PlaySFX(engine::AudioSource* audioSource) {
    if (!soundToggle_ || !audioSource) return;
    audioSource->Play();
}

void SoundController::PlaySFX(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop) {
    PlaySFX(asForAnySFX.Get(), clip, isLoop);
}

void SoundController::PlaySFX(engine::AudioSource* audioSource, const std::shared_ptr<engine::AudioClip>& clip,
                              bool isLoop) {
    if (!soundToggle_ || !audioSource) return;
    // The loop flag is set on every call because the source is reused; otherwise a one-shot after
    // a looping effect would loop as well.
    audioSource->loop(isLoop);
    audioSource->clip(clip);
    audioSource->Play();
}

void SoundController::PauseUnPauseSFX(engine::AudioSource* audioSource, bool toggle) {
    if (!soundToggle_ || !audioSource) return;
    if (toggle) {
        audioSource->Pause();
    } else if (audioSource->time() > 0.0f) {
        audioSource->UnPause();
    } else {
        PlaySFX(audioSource);
    }
}

void SoundController::PlayBackgroundMusic() {
    if (!soundToggle_) return;
    engine::AudioSource* source = asForBackground.Get();
    if (!source || source->clip() == defaultBGClip) return;  // the music runs on across screens
    source->volume(0.25f);
    source->clip(defaultBGClip);
    source->loop(true);
    source->Play();
}

void SoundController::PlayBackgroundMusic(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop) {
    if (!soundToggle_) return;
    if (engine::AudioSource* source = asForBackground.Get()) {
        source->volume(1.0f);
        source->clip(clip);
        source->loop(isLoop);
        source->Play();
    }
}

void SoundController::stopBgMusic() {
    // No soundToggle_ check here: ToggleSound calls this after the flag has gone false, and a
    // check would leave the music running.
    if (engine::AudioSource* source = asForBackground.Get()) source->Stop();
}

void SoundController::PlayVoiceHover(int index) {
    if (!soundToggle_) return;
    engine::AudioSource* source = asForVoiceHover.Get();
    auto line = ClipAt(voiceOverList, index, "voiceOverList");
    // The source's clip serves as the memory of the last line, and StopVoiceHover does not clear
    // it. Requests 3, 3, 5, 3 play 3, 5, 3, and a line that was cut short is not repeated either.
    if (!source || !line || source->clip() == line) return;  // never the same line twice in a row
    source->clip(line);
    source->Play();
}

void SoundController::StopVoiceHover() {
    if (engine::AudioSource* source = asForVoiceHover.Get()) source->Stop();
}

void SoundController::ToggleSound() {
    // Flipped first, because the stored text is taken from the new value and PlayBackgroundMusic
    // would ignore the request while the flag is still false.
    soundToggle_ = !soundToggle_;
    engine::PlayerPrefs::SetString(Constant::IS_SOUND_ON, soundToggle_ ? Constant::TRUE : Constant::FALSE);
    if (soundToggle_) {
        // The form with a clip is needed: stopBgMusic does not clear the source's clip, so the
        // form without arguments could find the default clip still set and return without playing.
        PlayBackgroundMusic(defaultBGClip, true);
        engine::AudioListener::volume(1.0f);
    } else {
        stopBgMusic();
        // Only the music is stopped; other sources that are still running are silenced by the
        // listener volume.
        engine::AudioListener::volume(0.0f);
    }
}

}  // namespace Zephyrcraft
