#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

// The backends a world can ask for.
enum class AudioBackendKind {
    Silent,    // no device: positions follow the engine's unscaled frame time
    SdlMixer,  // the sound device through SDL2_mixer
};

// A voice (one mixer channel) as its owner holds it: a slot and the generation the slot had when
// it was handed out. Once the voice ends or is given back the slot's generation moves on, so an
// old id reads as stopped and never touches the slot's next owner.
struct VoiceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no voice

    // Whether the id was ever handed out (it may have gone stale since).
    bool valid() const { return generation != 0; }
};

// Where sources' sounds go. Every backend keeps the same rules: Play starts a clip from its
// beginning; a paused voice keeps its place and its channel; a voice that is not looping ends
// when its position reaches the clip's length, a looping one wraps; an ended or stopped voice
// gives its channel back. Volumes are 0..1; what a voice is mixed at is its source's volume
// times the listener volume. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Which backend this is.
    virtual AudioBackendKind kind() const = 0;

    // Readies a clip for playing (the device backend decodes it now, not on first play); false,
    // with an error line, when it cannot be played.
    virtual bool Prepare(const std::shared_ptr<AudioClip>& clip) = 0;

    // Starts clip from its beginning on voice when that is still the caller's, else on a new
    // voice; returns the voice, or an id that is not valid when none could be had.
    virtual VoiceId Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) = 0;
    // Holds a sounding voice where it is; does nothing to one that is paused, ended or stale.
    virtual void Pause(VoiceId voice) = 0;
    // Continues a paused voice from where it was held.
    virtual void Resume(VoiceId voice) = 0;
    // Silences the voice and gives its channel back.
    virtual void Stop(VoiceId voice) = 0;
    // Sets the source volume of a voice.
    virtual void Volume(VoiceId voice, float volume) = 0;
    // Sets the global listener volume that scales every voice.
    virtual void ListenerVolume(float volume) = 0;

    // Sounding: neither paused, ended, stopped nor stale.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Still the caller's: sounding or paused.
    virtual bool IsHeld(VoiceId voice) const = 0;
    // Seconds into the clip; 0 for a voice that is not held.
    virtual double Position(VoiceId voice) const = 0;
    // The gain the voice is mixed at now (0..1); 0 for a voice that is not held.
    virtual float Gain(VoiceId voice) const = 0;
    // Voices held (sounding or paused), one mixer channel each.
    virtual int HeldVoices() const = 0;

    // Once per frame, with the frame's unscaled duration: ends and wraps voices.
    virtual void Update(double unscaledSeconds) = 0;
};

}  // namespace engine
