/*
 * Reads monotonic time as seconds since the clock object was constructed.
 */
#include "engine/core/clock.hpp"

namespace engine {

double SteadyClock::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace engine
