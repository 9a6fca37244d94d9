#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world_context.hpp"

namespace Zephyrcraft {

// The game's one sound player: buttons, background music, one-shot effects and voice-over lines on
// the first four audio sources of its object. Owns the sound setting: while sound is off every play
// request is ignored and the listener volume is 0. One per process; it survives scene loads.
// Callers (the game manager's greeting, the screens, the player) reach it through GetInstance(),
// which is null until a controller has been created, and its sources are taken before the first
// frame: a call before then plays nothing.
class SoundController : public engine::Component {
public:
    // The live controller, or null.
    static SoundController* GetInstance() { return instance->Get(); }
    // The live controller; reads null once it is destroyed.
    static engine::WorldLocal<engine::Ref<SoundController>> instance;

    // Button sounds (the object's first audio source).
    engine::Ref<engine::AudioSource> asForButtons;
    // Background music and the game over fanfare (second source).
    engine::Ref<engine::AudioSource> asForBackground;
    // One-shot effects (third source).
    engine::Ref<engine::AudioSource> asForAnySFX;
    // Voice-over lines (fourth source).
    engine::Ref<engine::AudioSource> asForVoiceHover;

    // The background music.
    std::shared_ptr<engine::AudioClip> defaultBGClip;
    // Button sounds by index.
    std::vector<std::shared_ptr<engine::AudioClip>> buttonSound;
    // The start button's and the first consent answer's sound.
    std::shared_ptr<engine::AudioClip> tapClip;
    // An accepted upgrade's sound.
    std::shared_ptr<engine::AudioClip> upgradeClip;
    // Voice-over lines by index (at least 11).
    std::vector<std::shared_ptr<engine::AudioClip>> voiceOverList;

    // Whether sound is on (true at construction).
    bool _soundToggle() const { return soundToggle_; }

    // Plays buttonSound[a_Index] on the button source.
    void PlayButtonSound(int a_Index);
    // Plays a_Clip on the button source.
    void PlayButtonSound(const std::shared_ptr<engine::AudioClip>& a_Clip);
    // Plays the given source with its own clip and settings.
    void PlaySFX(engine::AudioSource* audioSource);
    // Plays clip on the effect source.
    void PlaySFX(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop);
    // Plays clip on the given source.
    void PlaySFX(engine::AudioSource* audioSource, const std::shared_ptr<engine::AudioClip>& clip, bool isLoop);
    // Pauses (toggle true) or resumes the source; a source that never played starts instead.
    void PauseUnPauseSFX(engine::AudioSource* audioSource, bool toggle);
    // Starts the default music at volume 0.25 unless it is already the background clip.
    void PlayBackgroundMusic();
    // Plays a clip on the background source at volume 1.
    void PlayBackgroundMusic(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop);
    // Plays a voice line unless it is the line played last.
    void PlayVoiceHover(int index);
    // Stops the voice source (also while sound is off).
    void StopVoiceHover();
    // Switches sound on or off and stores the setting.
    void ToggleSound();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void stopBgMusic();
    // The clip at index of a list, or null with an error line for an index the scene lacks.
    std::shared_ptr<engine::AudioClip> ClipAt(const std::vector<std::shared_ptr<engine::AudioClip>>& list, int index,
                                              const char* listName) const;

    bool soundToggle_ = true;
    // Set at creation when another controller already serves; such a one never starts.
    bool duplicate_ = false;
};

}  // namespace Zephyrcraft
