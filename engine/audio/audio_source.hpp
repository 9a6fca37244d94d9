#pragma once

#include <memory>

#include "engine/audio/audio_backend.hpp"
#include "engine/core/component.hpp"

namespace engine {

class AudioClip;
class AudioSystem;

// Plays a clip on a mixer channel of its own, held from Play until Stop, the clip's end or the
// source's destruction. Deactivating its object or disabling it stops it. The position follows
// what has been played: it stays while paused, wraps when looping and reads 0 when stopped.
class AudioSource : public Component {
public:
    // The clip to play; null for none.
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Sets the clip; another clip than the current one stops the source.
    void clip(std::shared_ptr<AudioClip> value);
    // Whether the clip repeats; a change takes effect at the next Play.
    bool loop() const { return loop_; }
    void loop(bool value) { loop_ = value; }
    // Loudness 0..1 before the listener volume; a change is heard at once.
    float volume() const { return volume_; }
    // Sets the loudness, clamped to 0..1 (a value that is not a number reads as 0).
    void volume(float value);
    // Whether the source plays its clip each time it is enabled; false unless set.
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool value) { playOnAwake_ = value; }

    // Plays the clip from its beginning (again, if it was playing or paused). A source without a
    // clip, or that is disabled or inactive, does not play; a warning line says so.
    void Play();
    // Holds the playing clip where it is.
    void Pause();
    // Continues a paused clip from where it was held.
    void UnPause();
    // Silences the clip, rewinds it and gives the channel back.
    void Stop();

    // Whether the clip is sounding: played and neither paused, stopped nor at its end.
    bool isPlaying() const;
    // Seconds into the clip; 0 when stopped or played out.
    float time() const;
    // The gain the mixer applies to the source now: its volume times the listener volume,
    // 0 while it holds no channel.
    float effectiveVolume() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The world's backend while this source holds a voice in it, else null.
    AudioBackend* HeldBackend() const;

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool playOnAwake_ = false;
    VoiceId voice_;
};

}  // namespace engine
