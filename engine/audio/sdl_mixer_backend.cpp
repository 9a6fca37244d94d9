/*
 * Plays clips through one process-wide SDL_mixer device that the backends count themselves in and
 * out of. Play decodes a clip through the backend's own cache, takes a mixer channel and answers
 * an id made of slot index and generation, which the other calls check before they touch the
 * channel. The audio thread adds mixed bytes to a counter in the slot, and Position turns that
 * count into seconds. Update has to run regularly, since it gives back the channels of voices that
 * have played out.
 */
#include "engine/audio/sdl_mixer_backend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/alsa_errors.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/debug.hpp"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkFrames = 1024;  // about 23 ms of latency
constexpr int kFirstChannels = 16;

// One mixer channel. The audio thread touches only bytesPlayed; the rest is the main thread's.
struct Channel {
    std::atomic<std::uint64_t> bytesPlayed{0};
    // Goes up on each Release, so an id handed out before it no longer matches the slot.
    std::uint32_t generation = 1;
    const void* owner = nullptr;  // the backend holding it; null when free
    bool paused = false;
    bool loop = false;
    // The voice's own volume, before the listener's is multiplied in.
    float volume = 1.0f;
    std::uint64_t clipBytes = 0;
    std::shared_ptr<AudioClip> clip;  // kept alive while its decoded copy may be mixed
};

// The one SDL_mixer device of the process and its channels, shared by every backend.
struct Device {
    int users = 0;
    int frequency = kFrequency;
    int channels = 2;
    int frameBytes = 4;
    // Held by pointer because the audio thread gets a slot's address, which must not move when the
    // vector grows.
    std::vector<std::unique_ptr<Channel>> slots;  // index = mixer channel
};

Device& TheDevice() {
    static Device device;
    return device;
}

// Registered on a channel for each play: counts what the mixer takes from the chunk, which is
// the voice's true position (it stops while paused and restarts when the chunk loops).
void SDLCALL CountMixed(int /*channel*/, void* /*stream*/, int length, void* slot) {
    // Relaxed order is enough: the count stands alone and publishes no other data.
    static_cast<Channel*>(slot)->bytesPlayed.fetch_add(static_cast<std::uint64_t>(length), std::memory_order_relaxed);
}

int ToMixerVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Frees the slot for any backend. It does not halt the mixer channel, so callers do that first or
// know that it has finished.
void Release(Channel& slot) {
    slot.owner = nullptr;
    slot.paused = false;
    slot.clip.reset();
    slot.clipBytes = 0;
    // Zero is skipped when the counter wraps, so no slot carries generation 0.
    if (++slot.generation == 0) slot.generation = 1;
}

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

}  // namespace

struct SdlMixerBackend::Impl {
    // The weak reference lets a clip die while its decoded chunk is still cached; the chunk is
    // then freed on the next cache miss.
    struct Decoded {
        std::weak_ptr<AudioClip> clip;
        ChunkPtr chunk;
    };
    std::unordered_map<std::uint64_t, Decoded> decoded;
    float listenerVolume = 1.0f;

    // Answers the cached chunk or decodes the clip now, null when there is no clip or decoding
    // fails. The cache keeps ownership of the chunk. A failure is not cached, so the next call
    // tries and logs again.
    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip) {
        if (!clip) return nullptr;
        if (auto it = decoded.find(clip->id()); it != decoded.end()) return it->second.chunk.get();
        // Clips nobody holds any more are not on any channel (channels hold theirs).
        std::erase_if(decoded, [](const auto& entry) { return entry.second.clip.expired(); });
        const auto& bytes = clip->encoded();
        // The stream reads the clip's bytes in place, without a copy; the 1 passed to the loader
        // makes it close the stream, even on failure.
        SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        ChunkPtr chunk(in ? Mix_LoadWAV_RW(in, 1) : nullptr);
        if (!chunk) {
            Debug::LogError("AudioClip \"" + clip->name() + "\": the sound device cannot decode it (" +
                            std::string(Mix_GetError()) + ")");
            return nullptr;
        }
        // Taken before the move; the chunk's address stays the same when the map rehashes.
        Mix_Chunk* raw = chunk.get();
        decoded.emplace(clip->id(), Decoded{clip, std::move(chunk)});
        return raw;
    }
};

SdlMixerBackend::SdlMixerBackend() : impl_(std::make_unique<Impl>()) {}

// The first user opens the device and later ones only join. A failed open undoes its own steps and
// leaves the count at 0, so a later call tries again.
std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
    Device& device = TheDevice();
    if (device.users == 0) {
        // A missing device is said once, in the audio system's own warning.
        QuietAlsaErrors();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        bool ogg = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
        // Only the frequency may differ from the request; SDL converts sample format and channel
        // count itself if the hardware needs others.
        if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 2, kChunkFrames, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
            error = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        if (!ogg) Debug::LogWarning("Audio: SDL_mixer has no OGG Vorbis decoder; OGG clips will not play");
        Uint16 format = AUDIO_S16SYS;
        // The real rate is needed for all times: at 48000 Hz a second is 48000 frames, not 44100.
        // A 16-bit stereo frame is 16 / 8 * 2 = 4 bytes.
        Mix_QuerySpec(&device.frequency, &format, &device.channels);
        device.frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * device.channels;
        device.slots.clear();
        // Mixer channels and slots must stay equal in number, since one index names both.
        Mix_AllocateChannels(kFirstChannels);
        for (int i = 0; i < kFirstChannels; ++i) device.slots.push_back(std::make_unique<Channel>());
    }
    ++device.users;
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::~SdlMixerBackend() {
    Device& device = TheDevice();
    for (std::size_t i = 0; i < device.slots.size(); ++i) {
        Channel& slot = *device.slots[i];
        if (slot.owner != this) continue;
        Mix_HaltChannel(static_cast<int>(i));
        Release(slot);
    }
    // The chunks are freed only after this backend's channels are halted, and before the device
    // closes.
    impl_->decoded.clear();
    if (--device.users > 0) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    device.slots.clear();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// The slot a voice names while owner has not given it back (it may have played out).
Channel* Owned(const void* owner, VoiceId voice) {
    Device& device = TheDevice();
    if (!voice.valid() || voice.index >= device.slots.size()) return nullptr;
    Channel& slot = *device.slots[voice.index];
    // The owner check keeps one backend off another's channels; the generation check turns away
    // ids from before a Release.
    return slot.owner == owner && slot.generation == voice.generation ? &slot : nullptr;
}

// The slot a voice names while it sounds or is paused.
Channel* Held(const void* owner, VoiceId voice) {
    Channel* slot = Owned(owner, voice);
    // A chunk that has played out is over even before Update gives the channel back.
    if (slot && !slot->paused && !Mix_Playing(static_cast<int>(voice.index))) return nullptr;
    return slot;
}

}  // namespace

bool SdlMixerBackend::Prepare(const std::shared_ptr<AudioClip>& clip) { return impl_->ChunkFor(clip) != nullptr; }

// Starts a clip on the voice's own channel if it still owns one, otherwise on the first free one.
// An owned channel keeps its generation, so the same id comes back. An empty id means nothing was
// started.
VoiceId SdlMixerBackend::Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
    Mix_Chunk* chunk = impl_->ChunkFor(clip);
    // Leaves before the channel is touched, so a clip that cannot be decoded does not cut off what
    // the voice is playing.
    if (!chunk) return {};
    Device& device = TheDevice();
    // Owned rather than Held, so a voice that has played out but was not yet collected by Update
    // reuses its channel.
    Channel* slot = Owned(this, voice);
    std::uint32_t index = voice.index;
    if (!slot) {
        index = 0;
        while (index < device.slots.size() && device.slots[index]->owner) ++index;
        if (index == device.slots.size()) {
            // With all 16 taken, both sides grow to 32 and index 16, the first new slot, is used.
            int grown = static_cast<int>(device.slots.size()) * 2;
            Mix_AllocateChannels(grown);
            while (static_cast<int>(device.slots.size()) < grown) device.slots.push_back(std::make_unique<Channel>());
        }
        slot = device.slots[index].get();
        slot->owner = this;
    }
    const int channel = static_cast<int>(index);
    // Halting drops the channel's effects; the counter is registered again, once, for this play.
    Mix_HaltChannel(channel);
    Mix_UnregisterAllEffects(channel);
    // Reset while no counter is registered, so the previous play cannot add to the new count.
    slot->bytesPlayed.store(0, std::memory_order_relaxed);
    Mix_RegisterEffect(channel, CountMixed, nullptr, slot);
    Mix_Volume(channel, ToMixerVolume(volume * impl_->listenerVolume));
    slot->paused = false;
    slot->loop = loop;
    slot->volume = volume;
    slot->clipBytes = chunk->alen;
    // Replaced only after the halt: dropping the old clip may be what lets its chunk be freed.
    slot->clip = clip;
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Debug::LogError("AudioClip \"" + clip->name() + "\": cannot play (" + std::string(Mix_GetError()) + ")");
        Mix_UnregisterAllEffects(channel);
        Release(*slot);
        return {};
    }
    return {index, slot->generation};
}

void SdlMixerBackend::Pause(VoiceId voice) {
    Channel* slot = Held(this, voice);
    if (!slot || slot->paused) return;
    Mix_Pause(static_cast<int>(voice.index));
    slot->paused = true;
}

void SdlMixerBackend::Resume(VoiceId voice) {
    Channel* slot = Held(this, voice);
    if (!slot || !slot->paused) return;
    Mix_Resume(static_cast<int>(voice.index));
    slot->paused = false;
}

// Works on a played-out voice too, giving its channel back without waiting for Update.
void SdlMixerBackend::Stop(VoiceId voice) {
    Channel* slot = Owned(this, voice);
    if (!slot) return;
    Mix_HaltChannel(static_cast<int>(voice.index));
    Release(*slot);
}

void SdlMixerBackend::Volume(VoiceId voice, float volume) {
    Channel* slot = Owned(this, voice);
    if (!slot) return;
    slot->volume = volume;
    Mix_Volume(static_cast<int>(voice.index), ToMixerVolume(volume * impl_->listenerVolume));
}

// Rescales the voices already started from their stored volumes; later plays pick the new value up
// in Play.
void SdlMixerBackend::ListenerVolume(float volume) {
    impl_->listenerVolume = volume;
    Device& device = TheDevice();
    for (std::size_t i = 0; i < device.slots.size(); ++i) {
        const Channel& slot = *device.slots[i];
        if (slot.owner == this) Mix_Volume(static_cast<int>(i), ToMixerVolume(slot.volume * volume));
    }
}

bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    const Channel* slot = Held(this, voice);
    return slot && !slot->paused;
}

bool SdlMixerBackend::IsHeld(VoiceId voice) const { return Held(this, voice) != nullptr; }

double SdlMixerBackend::Position(VoiceId voice) const {
    const Channel* slot = Held(this, voice);
    if (!slot || slot->clipBytes == 0) return 0.0;
    std::uint64_t bytes = slot->bytesPlayed.load(std::memory_order_relaxed);
    // A looping voice wraps: 441000 bytes of a 176400-byte clip leave 88200, which is 22050 frames
    // or 0.5 s at 44100 Hz with 4-byte frames. A single play stops at the clip's end.
    bytes = slot->loop ? bytes % slot->clipBytes : std::min(bytes, slot->clipBytes);
    const Device& device = TheDevice();
    return static_cast<double>(bytes / static_cast<std::uint64_t>(device.frameBytes)) / device.frequency;
}

float SdlMixerBackend::Gain(VoiceId voice) const {
    if (!Held(this, voice)) return 0.0f;
    // Passing -1 reads the volume without changing it. The answer includes the listener's volume
    // and comes in steps of 1/128, so 0.3 reads back as 38/128, about 0.297.
    return static_cast<float>(Mix_Volume(static_cast<int>(voice.index), -1)) / MIX_MAX_VOLUME;
}

int SdlMixerBackend::HeldVoices() const {
    int held = 0;
    const Device& device = TheDevice();
    for (std::size_t i = 0; i < device.slots.size(); ++i) {
        // Uses the slot's current generation, so only ownership and whether it still sounds or is
        // paused decide.
        if (Held(this, {static_cast<std::uint32_t>(i), device.slots[i]->generation})) ++held;
    }
    return held;
}

void SdlMixerBackend::Update(double /*unscaledSeconds*/) {
    Device& device = TheDevice();
    for (std::size_t i = 0; i < device.slots.size(); ++i) {
        Channel& slot = *device.slots[i];
        // Until this release the slot keeps its owner, so Play does not hand it to another voice.
        if (slot.owner == this && !slot.paused && !Mix_Playing(static_cast<int>(i))) Release(slot);
    }
}

int SdlMixerBackend::deviceFrequency() const { return TheDevice().frequency; }

int SdlMixerBackend::deviceChannels() const { return TheDevice().channels; }

// Decodes and caches the clip if needed, so a later Play of it on this backend starts from the
// cached chunk.
double SdlMixerBackend::DecodedLength(const std::shared_ptr<AudioClip>& clip) {
    Mix_Chunk* chunk = impl_->ChunkFor(clip);
    if (!chunk) return 0.0;
    const Device& device = TheDevice();
    return static_cast<double>(chunk->alen / static_cast<Uint32>(device.frameBytes)) / device.frequency;
}

}  // namespace engine
