#pragma once

#include <cstdint>

namespace engine {

// How a tween repeats: from the start each time, back and forth, or growing by its change each
// loop. A sequence repeats incremental loops as restarts.
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

}  // namespace engine
