/*
 * Keeps one process-wide volume in a function-local static and tells subscribers when it changes.
 */
#include "engine/audio/audio_listener.hpp"

namespace engine {

namespace {
float& Stored() {
    static float volume = 1.0f;
    return volume;
}
}  // namespace

float AudioListener::volume() { return Stored(); }

void AudioListener::volume(float value) {
    float clamped = value > 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
    // Compared after clamping: setting 3 while the volume is 1 raises no event.
    if (clamped == Stored()) return;
    Stored() = clamped;
    volumeChanged().Invoke(clamped);
}

Event<float>& AudioListener::volumeChanged() {
    static Event<float> changed;
    return changed;
}

}  // namespace engine
