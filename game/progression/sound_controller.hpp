#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace Zephyrcraft {

// The game's one sound player: buttons, background music, one-shot effects and voice-over lines on
// the first four audio sources of its object. Owns the sound setting: while sound is off every play
// request is ignored and the listener volume is 0. One per process; it survives scene loads.
class SoundController : public engine::Component {
public:
    // The live controller, or null.
    static SoundController* GetInstance() { return instance.Get(); }
    static engine::Ref<SoundController> instance;

    engine::Ref<engine::AudioSource> asForButtons;
    engine::Ref<engine::AudioSource> asForBackground;
    engine::Ref<engine::AudioSource> asForAnySFX;
    engine::Ref<engine::AudioSource> asForVoiceHover;

    std::shared_ptr<engine::AudioClip> defaultBGClip;
    std::vector<std::shared_ptr<engine::AudioClip>> buttonSound;
    std::shared_ptr<engine::AudioClip> tapClip;
    std::shared_ptr<engine::AudioClip> upgradeClip;
    std::vector<std::shared_ptr<engine::AudioClip>> voiceOverList;

    bool soundOn() const { return _soundToggle; }

    void PlayButtonSound(int a_Index);
    void PlayButtonSound(const std::shared_ptr<engine::AudioClip>& a_Clip);
    void PlaySFX(engine::AudioSource* audioSource);
    void PlaySFX(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop);
    void PlaySFX(engine::AudioSource* audioSource, const std::shared_ptr<engine::AudioClip>& clip, bool isLoop);
    // Pauses (toggle true) or resumes the source; a source that never played starts instead.
    void PauseUnPauseSFX(engine::AudioSource* audioSource, bool toggle);
    // Starts the default music at volume 0.25 unless it is already the background clip.
    void PlayBackgroundMusic();
    // Plays a clip on the background source at volume 1.
    void PlayBackgroundMusic(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop);
    // Plays a voice line unless it is the line played last.
    void PlayVoiceHover(int index);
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

    bool _soundToggle = true;
};

}  // namespace Zephyrcraft
