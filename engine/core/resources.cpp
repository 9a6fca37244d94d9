/*
 * Finds asset files by building an ordered list of existing folders, then testing folder, name and
 * extension combinations on disk. Folder order outranks extension order, and nothing is cached, so
 * each lookup sees the current environment and files.
 */
#include "engine/core/resources.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// A name that stays inside the asset folder: relative, without "..".
bool IsPlainName(std::string_view name) {
    // Subfolders such as "ui/button" pass; "a/../b" is refused although it would end up inside.
    if (name.empty() || name.front() == '/') return false;
    for (const auto& part : fs::path(name)) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

std::vector<fs::path> Resources::SearchPaths() {
    std::vector<fs::path> candidates;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ZEPHYRCRAFT_ASSETS"); env && *env) candidates.emplace_back(env);
    if (fs::path exe = ExecutableDir(); !exe.empty()) {
        candidates.push_back(exe / "assets");
        // For /opt/game/bin/zc this gives /opt/game/share/zephyrcraft/assets.
        candidates.push_back(exe.parent_path() / "share" / "zephyrcraft" / "assets");
    }
#ifdef ZC_SOURCE_ASSETS_DIR
    candidates.emplace_back(ZC_SOURCE_ASSETS_DIR);
#endif
    std::vector<fs::path> existing;
    std::error_code ec;
    for (auto& c : candidates) {
        if (fs::is_directory(c, ec)) existing.push_back(std::move(c));
    }
    return existing;
}

std::vector<fs::path> Resources::FindFiles(std::string_view name, std::span<const std::string_view> extensions,
                                           std::string_view folder) {
    std::vector<fs::path> files;
    if (!IsPlainName(name)) return files;
    std::error_code ec;
    for (const fs::path& dir : SearchPaths()) {
        const fs::path base = folder.empty() ? dir : dir / folder;
        for (std::string_view ext : extensions) {
            fs::path file = base / (std::string(name) + std::string(ext));
            if (fs::is_regular_file(file, ec)) files.push_back(std::move(file));
        }
    }
    return files;
}

// With the name "Waves", a Waves.json in an earlier folder wins over a Waves.csv in a later one.
std::optional<TextAsset> Resources::LoadText(std::string_view name) {
    static constexpr std::string_view kExtensions[] = {".csv", ".txt", ".json", ""};
    for (const fs::path& file : FindFiles(name, kExtensions)) {
        std::ifstream in(file, std::ios::binary);
        // A file that exists but can't be opened is passed over, and the next match is tried.
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        return TextAsset(std::string(name), text.str());
    }
    return std::nullopt;
}

}  // namespace engine
