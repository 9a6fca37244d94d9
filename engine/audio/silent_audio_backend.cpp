/*
 * Simulates voices without sound by adding frame time to a position for each one held and not
 * paused. Play hands out an index and generation, Find checks both for the other calls, and
 * Release raises the generation so old ids go dead. Time moves only in Update, which also ends or
 * wraps voices that reach their length.
 */
#include "engine/audio/silent_audio_backend.hpp"

#include <cmath>

#include "engine/audio/audio_clip.hpp"

namespace engine {

SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const SilentAudioBackend*>(this)->Find(id));
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId id) const {
    if (!id.valid() || id.index >= voices_.size()) return nullptr;
    const Voice& voice = voices_[id.index];
    return voice.held && voice.generation == id.generation ? &voice : nullptr;
}

void SilentAudioBackend::Release(Voice& voice) {
    voice.held = false;
    voice.paused = false;
    voice.clip.reset();
    ++voice.generation;
    if (voice.generation == 0) voice.generation = 1;  // 0 means "no voice"
}

// A live id restarts in place and is returned unchanged; otherwise the first free voice is used,
// and the list grows when there is none.
VoiceId SilentAudioBackend::Play(VoiceId id, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
    if (!clip) return {};
    Voice* voice = Find(id);
    if (!voice) {
        std::uint32_t index = 0;
        while (index < voices_.size() && voices_[index].held) ++index;
        if (index == voices_.size()) voices_.emplace_back();
        // Looked up after emplace_back, which may move the voices and leave earlier pointers
        // dangling.
        voice = &voices_[index];
        voice->held = true;
        id = {index, voice->generation};
    }
    voice->paused = false;
    voice->loop = loop;
    voice->volume = volume;
    voice->length = clip->lengthSeconds();
    voice->position = 0.0;
    voice->clip = clip;
    return id;
}

void SilentAudioBackend::Pause(VoiceId id) {
    if (Voice* voice = Find(id)) voice->paused = true;
}

void SilentAudioBackend::Resume(VoiceId id) {
    if (Voice* voice = Find(id)) voice->paused = false;
}

void SilentAudioBackend::Stop(VoiceId id) {
    if (Voice* voice = Find(id)) Release(*voice);
}

void SilentAudioBackend::Volume(VoiceId id, float volume) {
    if (Voice* voice = Find(id)) voice->volume = volume;
}

bool SilentAudioBackend::IsPlaying(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice && !voice->paused;
}

double SilentAudioBackend::Position(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice ? voice->position : 0.0;
}

// Multiplied on reading, so a new listener volume applies to voices already playing. Unlike the
// stored volume, the result is not clamped or rounded.
float SilentAudioBackend::Gain(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice ? voice->volume * listenerVolume_ : 0.0f;
}

int SilentAudioBackend::HeldVoices() const {
    int held = 0;
    for (const Voice& voice : voices_) held += voice.held ? 1 : 0;
    return held;
}

void SilentAudioBackend::Update(double unscaledSeconds) {
    // Without elapsed time nothing ends, so even an empty clip stays held until the first positive
    // step.
    if (unscaledSeconds <= 0.0) return;
    for (Voice& voice : voices_) {
        if (!voice.held || voice.paused) continue;
        voice.position += unscaledSeconds;
        // At length 2.0, a step of 0.3 from 1.9 gives 2.2: a loop goes on at about 0.2, a single
        // play is released.
        if (voice.position < voice.length) continue;
        // An empty clip has nothing to repeat: looping or not, it is over.
        if (voice.loop && voice.length > 0.0)
            voice.position = std::fmod(voice.position, voice.length);
        else
            Release(voice);
    }
}

}  // namespace engine
