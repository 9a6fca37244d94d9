#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace Lumenfox::Utils {

// List helpers sharing one random generator per world, one of the world's random sources (main
// thread only, like the rest of the library).
class ListExt {
public:
    // Fisher-Yates from the end: while n > 1, pick k in [0, n), decrement n, swap items k and n.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        std::size_t n = list.size();
        while (n > 1) {
            std::uniform_int_distribution<std::size_t> pick(0, n - 1);
            const std::size_t k = pick(Generator());
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }
    // The current world's generator, seeded from the world's random seed at first use.
    static std::mt19937_64& Generator();
    // Reseeds the current world's generator, for a repeatable order.
    static void Seed(std::uint64_t seed) { Generator().seed(seed); }
};

}  // namespace Lumenfox::Utils
