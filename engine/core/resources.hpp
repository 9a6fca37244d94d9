#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text_asset.hpp"

namespace engine {

// Text resources by name: "TuningValues" is assets/TuningValues.csv, found in the install's share
// folder beside the binary's bin/, or in the source tree when the binary runs from a build folder
// (one with CMakeCache.txt in a folder above the binary); each resource keeps the file it came
// from. $ZEPHYRCRAFT_ASSETS comes first and may be a whole asset folder or an overlay of single
// files. A program checks MissingFolderError before it does any work, so that a missing install
// is one message naming every place looked in. A text resource is measured before it is read:
// past kMaxTextBytes (1 MiB, where the largest shipped file is 14 KB) it is refused.
class Resources {
public:
    // Every place an asset folder is looked for, in this order: $ZEPHYRCRAFT_ASSETS (searched first
    // so that it can stand in for single files: the balance studio's overlay, the tests' copies),
    // <binary>/assets, <binary>/../share/zephyrcraft, and, for a binary inside a build folder, the
    // source tree's assets.
    static std::vector<std::filesystem::path> Candidates();

    // The candidates that exist, in the same order; a file is taken from the first that has it.
    static std::vector<std::filesystem::path> SearchPaths();

    // Empty when there is an asset folder; otherwise the error, naming every place looked in.
    static std::string MissingFolderError();

    // Every file "<folder>/<name><extension>" there is in the asset folders, in search order and,
    // within a folder, in the order of the extensions; none for a name that leaves the folder.
    static std::vector<std::filesystem::path> FindFiles(std::string_view name,
                                                        std::span<const std::string_view> extensions,
                                                        std::string_view folder = {});

    // The most a text resource may hold. The shipped ones are a few kilobytes; a file far past
    // that is a mistake (or an attack), refused before it is read rather than read whole.
    static constexpr std::uintmax_t kMaxTextBytes = std::uintmax_t{1} << 20;

    // Loads "<name>.csv", "<name>.txt", "<name>.json" or "<name>" from the asset folders;
    // empty when no such resource exists. A name that leaves the asset folder is refused. A file
    // larger than kMaxTextBytes raises IoError naming it and its size, before it is read.
    static std::optional<TextAsset> LoadText(std::string_view name);
};

}  // namespace engine
