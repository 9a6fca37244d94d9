#pragma once

#include <vector>

#include "engine/audio/audio_backend.hpp"

namespace engine {

// A backend without a device, for headless runs and tests. It keeps the device backend's rules
// exactly, with positions that advance by the engine's unscaled frame time while a voice sounds.
class SilentAudioBackend final : public AudioBackend {
public:
    AudioBackendKind kind() const override { return AudioBackendKind::Silent; }
    bool Prepare(const std::shared_ptr<AudioClip>& clip) override { return clip != nullptr; }
    VoiceId Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void Volume(VoiceId voice, float volume) override;
    void ListenerVolume(float volume) override { listenerVolume_ = volume; }
    bool IsPlaying(VoiceId voice) const override;
    bool IsHeld(VoiceId voice) const override { return Find(voice) != nullptr; }
    double Position(VoiceId voice) const override;
    float Gain(VoiceId voice) const override;
    int HeldVoices() const override;
    void Update(double unscaledSeconds) override;

private:
    struct Voice {
        std::uint32_t generation = 1;
        bool held = false;
        bool paused = false;
        bool loop = false;
        float volume = 1.0f;
        double length = 0.0;
        double position = 0.0;
        std::shared_ptr<AudioClip> clip;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void Release(Voice& voice);

    std::vector<Voice> voices_;
    float listenerVolume_ = 1.0f;
};

}  // namespace engine
