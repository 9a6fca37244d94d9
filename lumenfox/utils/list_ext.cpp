#include "lumenfox/utils/list_ext.hpp"

#include <optional>

#include "engine/core/world_context.hpp"

namespace Lumenfox::Utils {

std::mt19937_64& ListExt::Generator() {
    static engine::WorldLocal<std::optional<std::mt19937_64>> generators;
    std::optional<std::mt19937_64>& generator = generators.get();
    if (!generator) generator.emplace(engine::WorldContext::Current().random.SourceSeed());
    return *generator;
}

}  // namespace Lumenfox::Utils
