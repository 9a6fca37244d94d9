#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/text_asset.hpp"

namespace engine {

// Text resources by name: "TuningValues" is assets/TuningValues.csv, found next to the installed
// binary, in the install's share folder, or in the source tree of a development build.
class Resources {
public:
    // The first asset folder that exists, searched in this order: $ZEPHYRCRAFT_ASSETS,
    // <binary>/assets, <binary>/../share/zephyrcraft/assets, the source tree's assets.
    static std::vector<std::filesystem::path> SearchPaths();

    // Every file "<folder>/<name><extension>" there is in the asset folders, in search order and,
    // within a folder, in the order of the extensions; none for a name that leaves the folder.
    static std::vector<std::filesystem::path> FindFiles(std::string_view name,
                                                        std::span<const std::string_view> extensions,
                                                        std::string_view folder = {});

    // Loads "<name>.csv", "<name>.txt", "<name>.json" or "<name>" from the asset folders;
    // empty when no such resource exists. A name that leaves the asset folder is refused.
    static std::optional<TextAsset> LoadText(std::string_view name);
};

}  // namespace engine
