#include "engine/core/resources.hpp"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/errors.hpp"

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

// The source tree's asset folder for a binary inside a build folder (a folder above it holds
// CMakeCache.txt): the clone the binary sits in (found by walking up, so a moved clone still
// works), else the source tree the build was configured from. Empty for an installed binary, so
// that it never reads a clone's files instead of its own.
fs::path SourceAssets(const fs::path& exe_dir) {
    std::error_code ec;
    bool in_build = false;
    for (fs::path at = exe_dir; !at.empty(); at = at.parent_path()) {
        if (!in_build && fs::is_regular_file(at / "CMakeCache.txt", ec)) in_build = true;
        if (in_build && fs::is_regular_file(at / "CMakeLists.txt", ec) && fs::is_directory(at / "assets", ec))
            return at / "assets";
        if (at == at.parent_path()) break;
    }
#ifdef ZC_SOURCE_ASSETS_DIR
    if (in_build) return ZC_SOURCE_ASSETS_DIR;
#endif
    return {};
}

}  // namespace

std::vector<fs::path> Resources::Candidates() {
    std::vector<fs::path> candidates;
    if (const char* env = std::getenv("ZEPHYRCRAFT_ASSETS"); env && *env) candidates.emplace_back(env);
    if (fs::path exe = ExecutableDir(); !exe.empty()) {
        candidates.push_back(exe / "assets");
        candidates.push_back(exe.parent_path() / "share" / "zephyrcraft");
        if (fs::path source = SourceAssets(exe); !source.empty()) candidates.push_back(std::move(source));
    }
    return candidates;
}

std::vector<fs::path> Resources::SearchPaths() {
    std::vector<fs::path> existing;
    std::error_code ec;
    for (auto& c : Candidates()) {
        if (fs::is_directory(c, ec)) existing.push_back(std::move(c));
    }
    return existing;
}

std::string Resources::MissingFolderError() {
    if (!SearchPaths().empty()) return {};
    std::string error = "no asset folder found; looked in";
    const std::vector<fs::path> candidates = Candidates();
    for (std::size_t i = 0; i < candidates.size(); ++i) error += (i ? ", " : " ") + candidates[i].string();
    if (!std::getenv("ZEPHYRCRAFT_ASSETS")) error += " (and ZEPHYRCRAFT_ASSETS is not set)";
    return error;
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

std::optional<TextAsset> Resources::LoadText(std::string_view name) {
    static constexpr std::string_view kExtensions[] = {".csv", ".txt", ".json", ""};
    for (const fs::path& file : FindFiles(name, kExtensions)) {
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        // The size of what was opened, so that a file swapped after the look-up is measured too.
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size < 0) continue;
        if (static_cast<std::uintmax_t>(size) > kMaxTextBytes)
            throw IoError(file.string() + ": the file is " + std::to_string(size) + " bytes, more than the " +
                          std::to_string(kMaxTextBytes) + " a text resource may hold");
        std::string text(static_cast<std::size_t>(size), '\0');
        in.read(text.data(), size);
        // A file that shrank under the read keeps what was there.
        text.resize(static_cast<std::size_t>(in.gcount()));
        return TextAsset(std::string(name), std::move(text), file);
    }
    return std::nullopt;
}

}  // namespace engine
