/*
 * Forwards playback to the world's audio backend through the voice id kept from the last Play.
 * Play is the one call here that may open the backend; the others reach it through HeldBackend and
 * leave it alone, or read 0 or false, when there is none. A voice that ends by itself leaves its
 * id behind in voice_, and the backend tells by the generation that it is stale.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"

namespace engine {

AudioBackend* AudioSource::HeldBackend() const {
    if (!voice_.valid()) return nullptr;
    // Found, not made: a voice means the system exists, and teardown must not create one.
    AudioSystem* system = world().FindExtension<AudioSystem>();
    // backendOpen() is asked first because backend() would open one.
    return system && system->backendOpen() ? &system->backend() : nullptr;
}

void AudioSource::clip(std::shared_ptr<AudioClip> value) {
    if (value == clip_) return;
    Stop();
    clip_ = std::move(value);
}

void AudioSource::volume(float value) {
    volume_ = value > 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
    if (AudioBackend* backend = HeldBackend()) backend->Volume(voice_, volume_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource: a disabled or inactive source cannot play", this);
        return;
    }
    if (!clip_) {
        Debug::LogWarning("AudioSource: no clip to play", this);
        return;
    }
    AudioBackend& backend = world().Extension<AudioSystem>().backend();
    // Handing in the old id restarts a voice that is still held instead of taking a second
    // channel.
    voice_ = backend.Play(voice_, clip_, loop_, volume_);
}

void AudioSource::Pause() {
    if (AudioBackend* backend = HeldBackend()) backend->Pause(voice_);
}

void AudioSource::UnPause() {
    if (AudioBackend* backend = HeldBackend()) backend->Resume(voice_);
}

void AudioSource::Stop() {
    if (AudioBackend* backend = HeldBackend()) backend->Stop(voice_);
    // Cleared even when no backend was found, so later calls return early in HeldBackend.
    voice_ = {};
}

bool AudioSource::isPlaying() const {
    AudioBackend* backend = HeldBackend();
    return backend && backend->IsPlaying(voice_);
}

float AudioSource::time() const {
    AudioBackend* backend = HeldBackend();
    return backend ? static_cast<float>(backend->Position(voice_)) : 0.0f;
}

float AudioSource::effectiveVolume() const {
    AudioBackend* backend = HeldBackend();
    return backend ? backend->Gain(voice_) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
