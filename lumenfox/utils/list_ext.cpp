#include "lumenfox/utils/list_ext.hpp"

#include "engine/core/world_context.hpp"

namespace Lumenfox::Utils {

std::mt19937_64& ListExt::Generator() {
    static engine::WorldRandomSource<std::mt19937_64> generator;
    return generator.get();
}

}  // namespace Lumenfox::Utils
