#pragma once

// The entry point every fuzz target defines: one input, any bytes. A target refuses what its
// loader documents refusing and lets anything else escape, so that libFuzzer (or the replay
// driver) reports it.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace zcfuzz {

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The engine's log lines would drown the fuzzer's own: each target turns stderr off once.
void Quiet();

}  // namespace zcfuzz
