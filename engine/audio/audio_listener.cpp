/*
 * Keeps one clamped volume per world and raises an event when it changes.
 */
#include "engine/audio/audio_listener.hpp"

#include "engine/core/world_context.hpp"

namespace engine {

namespace {
struct ListenerState {
    float volume = 1.0f;
    Event<float> changed;
};

// The current world's listener.
ListenerState& State() {
    static WorldLocal<ListenerState> state;
    return state.get();
}

float& Stored() { return State().volume; }
}  // namespace

float AudioListener::volume() { return Stored(); }

void AudioListener::volume(float value) {
    // NaN fails both comparisons and so ends as 0.
    float clamped = value > 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
    if (clamped == Stored()) return;
    // Stored before the event is raised, so a handler calling volume() reads the new value.
    Stored() = clamped;
    volumeChanged().Invoke(clamped);
}

Event<float>& AudioListener::volumeChanged() { return State().changed; }

}  // namespace engine
