#pragma once

#include <cstdint>

// Counts the heap allocations the benchmark binary makes (its global operator new is replaced),
// so that a benchmark can report allocations a frame.
namespace benchsupport {

std::uint64_t Allocations();

}  // namespace benchsupport
