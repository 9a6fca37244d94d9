#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_backend.hpp"

namespace engine {

// The sound device through SDL2_mixer: each voice is a mixer channel of its own, positions are
// counted from what the mixer has actually mixed. The device is shared by every world that uses
// this backend; it opens with the first and closes with the last.
class SdlMixerBackend final : public AudioBackend {
public:
    // Opens (or joins) the sound device; null, with the reason in error, when there is none.
    static std::unique_ptr<SdlMixerBackend> Open(std::string& error);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    AudioBackendKind kind() const override { return AudioBackendKind::SdlMixer; }
    bool Prepare(const std::shared_ptr<AudioClip>& clip) override;
    VoiceId Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void Volume(VoiceId voice, float volume) override;
    void ListenerVolume(float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    bool IsHeld(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    float Gain(VoiceId voice) const override;
    int HeldVoices() const override;
    void Update(double unscaledSeconds) override;

    // Frames per second of the open device.
    int deviceFrequency() const;
    // Interleaved channels of the open device.
    int deviceChannels() const;
    // Seconds of a clip once decoded for the device (its length after resampling); 0 when it
    // cannot be decoded.
    double DecodedLength(const std::shared_ptr<AudioClip>& clip);

private:
    SdlMixerBackend();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
