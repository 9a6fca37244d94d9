#pragma once

#include "engine/core/event.hpp"

namespace engine {

// The ear of the game: one volume per world (its context's) that scales every audio source of
// that world. Main thread only.
class AudioListener {
public:
    AudioListener() = delete;

    // The global volume, 0..1; 1 at start.
    static float volume();
    // Sets the global volume, clamped to 0..1 (a value that is not a number reads as 0).
    static void volume(float value);
    // Raised with the new volume whenever it changes.
    static Event<float>& volumeChanged();
};

}  // namespace engine
