/*
 * Switches the engine's stderr log off at the first call; later calls do nothing.
 */
#include "engine/core/debug.hpp"
#include "fuzz/fuzz_target.hpp"

namespace zcfuzz {

void Quiet() {
    static const bool once = [] {
        engine::Debug::SetStderrEnabled(false);
        return true;
    }();
    (void)once;
}

}  // namespace zcfuzz
