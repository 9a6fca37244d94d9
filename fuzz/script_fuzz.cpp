// A scripted-play script: read as `play --script` reads it.
#include "fuzz/fuzz_target.hpp"
#include "game/play/play_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zcfuzz::Quiet();
    try {
        Zephyrcraft::ParseScript(zcfuzz::Text(data, size));
    } catch (const Zephyrcraft::ScriptError&) {
    }
    return 0;
}
