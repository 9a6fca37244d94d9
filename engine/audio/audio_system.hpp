#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/audio_backend.hpp"
#include "engine/core/event.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_extension.hpp"

namespace engine {

class AudioClip;

// A world's sound: its backend, advanced once a frame, and its clips by name. The backend is
// silent unless the world asks for the device (SDL2_mixer) before the first sound; one that cannot
// be opened falls back to silence with a warning line. The silent backend keeps the device's
// timing, so a run plays the same with or without a sound card.
class AudioSystem final : public WorldExtension {
public:
    // The frame loop is told to advance the backend at the start of each frame.
    explicit AudioSystem(World& world);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Asks for a backend. Only before the backend is in use: later requests are refused with a
    // warning line, since playing voices cannot move between devices.
    void UseBackend(AudioBackendKind kind);
    // The backend asked for (what backend() will be unless the device cannot be opened).
    AudioBackendKind requestedBackend() const { return requested_; }
    // Whether the backend has been opened.
    bool backendOpen() const { return backend_ != nullptr; }
    // The backend, opened on first use.
    AudioBackend& backend();

    // The clip "<name>" from audio/ in the asset folders (".ogg", then ".wav"), loaded and
    // readied once and then shared; null, with an error line, when it is missing or unplayable.
    std::shared_ptr<AudioClip> LoadClip(std::string_view name);

private:
    void Update();

    World& world_;
    World::SystemId system_ = 0;
    AudioBackendKind requested_ = AudioBackendKind::Silent;
    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;
    Subscription listener_;
};

}  // namespace engine
