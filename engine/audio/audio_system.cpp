#include "engine/audio/audio_system.hpp"

#include <string_view>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/controller_rumble.hpp"
#include "engine/audio/sdl_mixer_backend.hpp"
#include "engine/audio/silent_audio_backend.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/resources.hpp"

namespace engine {

AudioSystem::AudioSystem(World& world) : world_(world) {
    // At the start of the frame, right after the clock: every component then reads positions
    // that include the time that has just passed, as the device has played it.
    system_ = world_.AddSystem(FramePhase::InputPoll, "audio", [this] { Update(); });
    listener_ = AudioListener::volumeChanged().Subscribe([this](float volume) {
        if (backend_) backend_->ListenerVolume(volume);
    });
}

AudioSystem::~AudioSystem() {
    world_.RemoveSystem(system_);
    // Clips go after the backend, whose decoded copies name them.
    backend_.reset();
    clips_.clear();
}

void AudioSystem::UseBackend(AudioBackendKind kind) {
    if (backend_) {
        if (kind != backend_->kind())
            Debug::LogWarning("Audio: the backend is already in use; it is chosen before the first sound");
        return;
    }
    requested_ = kind;
}

AudioBackend& AudioSystem::backend() {
    if (backend_) return *backend_;
    if (requested_ == AudioBackendKind::SdlMixer) {
        std::string error;
        backend_ = SdlMixerBackend::Open(error);
        if (!backend_) Debug::LogWarning("Audio: no sound device (" + error + "); sound is silent");
    }
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
    backend_->ListenerVolume(AudioListener::volume());
    return *backend_;
}

std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view name) {
    std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    static constexpr std::string_view kExtensions[] = {".ogg", ".wav"};
    if (const auto files = Resources::FindFiles(name, kExtensions, "audio"); !files.empty()) {
        std::shared_ptr<AudioClip> clip = AudioClip::FromFile(key, files.front());
        if (!clip || !backend().Prepare(clip)) return nullptr;
        clips_.emplace(key, clip);
        return clip;
    }
    Debug::LogError("AudioClip \"" + key + "\": no such clip in the asset folders (audio/" + key + ".ogg or .wav)");
    return nullptr;
}

void AudioSystem::Update() {
    if (backend_) backend_->Update(world_.time().unscaledDeltaTime());
    // A vibration's end is timed here too: a headless run pumps no SDL events that would end it.
    ControllerRumble::UpdateShared();
}

}  // namespace engine
