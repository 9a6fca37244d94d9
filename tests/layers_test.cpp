// The layers hold by the build, not by habit: every include in a layer's sources names a header of
// that layer or of one below it (app -> game -> services -> lumenfox -> engine), and inside the
// engine every include of a module names a header of that module or of a lower floor. Every target
// sees the repository root, so the compiler alone would let an engine file include a game header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each layer's rank: a file may include its own rank or a lower one.
const std::map<std::string, int> kLayers = {{"engine", 0}, {"lumenfox", 1}, {"services", 2}, {"game", 3}, {"app", 4}};

// The engine's floors (ARCHITECTURE.md, "Engine modules beside the core"): a module includes its own
// headers and those of lower floors only, never one of its own floor or above.
const std::map<std::string, int> kEngineFloors = {
    {"core", 1},
    {"audio", 2}, {"bus", 2}, {"fx", 2}, {"physics", 2},
    {"render", 3},
    {"anim", 4}, {"net", 4}, {"platform_sdl", 4}, {"tween", 4},
    {"ui", 5},
};

// Includes that still run up, each until the change that routes it lands; "file -> header".
// Empty: a new upward include is mended, not listed, unless its removal is already under way.
const std::set<std::string> kEngineEdgesBeingRemoved = {};

// The module of an engine path ("engine/<module>/..."), or empty.
std::string EngineModule(const std::string& path) {
    if (path.rfind("engine/", 0) != 0) return {};
    const std::size_t slash = path.find('/', 7);
    return slash == std::string::npos ? std::string() : path.substr(7, slash - 7);
}

// The project headers a source file includes ("layer/..." in double quotes), with their lines.
std::vector<std::pair<int, std::string>> ProjectIncludes(const fs::path& file) {
    std::vector<std::pair<int, std::string>> found;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::size_t hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) continue;
        const std::size_t open = line.find('"', hash);
        if (open == std::string::npos) continue;
        const std::size_t close = line.find('"', open + 1);
        if (close != std::string::npos) found.emplace_back(number, line.substr(open + 1, close - open - 1));
    }
    return found;
}

TEST(Layers, EveryIncludePointsToTheSameLayerOrOneBelow) {
    int files = 0;
    for (const auto& [layer, rank] : kLayers) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZC_SOURCE_DIR) / layer)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp" && extension != ".h")) continue;
            ++files;
            for (const auto& [line, header] : ProjectIncludes(entry.path())) {
                const auto target = kLayers.find(header.substr(0, header.find('/')));
                if (target == kLayers.end()) continue;  // a header of a library, or one beside the file
                EXPECT_LE(target->second, rank) << fs::relative(entry.path(), ZC_SOURCE_DIR).string() << ":" << line
                                                << " includes " << header << ", a layer above " << layer;
            }
        }
    }
    EXPECT_GT(files, 100);  // the walk found the sources, not an empty tree
}

TEST(Layers, EveryEngineIncludePointsToTheSameModuleOrALowerFloor) {
    const fs::path root = fs::path(ZC_SOURCE_DIR) / "engine";
    std::set<std::string> modules;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory()) modules.insert(entry.path().filename().string());
    }
    for (const std::string& module : modules) {
        EXPECT_TRUE(kEngineFloors.contains(module)) << "engine/" << module << " has no floor in the table";
    }
    std::set<std::string> stillUp;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp" && extension != ".h")) continue;
        const std::string file = fs::relative(entry.path(), ZC_SOURCE_DIR).generic_string();
        const auto from = kEngineFloors.find(EngineModule(file));
        if (from == kEngineFloors.end()) continue;  // a file at the engine's root; the module check names it
        for (const auto& [line, header] : ProjectIncludes(entry.path())) {
            const auto to = kEngineFloors.find(EngineModule(header));
            if (to == kEngineFloors.end() || to->first == from->first) continue;
            if (to->second < from->second) continue;
            const std::string edge = file + " -> " + header;
            if (kEngineEdgesBeingRemoved.contains(edge)) {
                stillUp.insert(edge);
                continue;
            }
            ADD_FAILURE() << file << ":" << line << " includes " << header << ": engine/" << to->first << " (floor "
                          << to->second << ") is not below engine/" << from->first << " (floor " << from->second << ")";
        }
    }
    // An entry whose include is gone is dropped from the list, so that the edge cannot come back.
    for (const std::string& edge : kEngineEdgesBeingRemoved) {
        EXPECT_TRUE(stillUp.contains(edge)) << edge << " no longer runs up: remove it from the list";
    }
}

}  // namespace
