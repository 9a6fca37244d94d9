/*
 * Keeps one function-local generator and returns it by reference, so draws and reseeding act on
 * the same state.
 */
#include "lumenfox/utils/list_ext.hpp"

namespace Lumenfox::Utils {

std::mt19937_64& ListExt::Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

}  // namespace Lumenfox::Utils
