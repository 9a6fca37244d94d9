// The layers hold by the build, not by habit: every include in a layer's sources names a header of
// that layer or of one below it (app -> game -> services -> lumenfox -> engine). Every target sees
// the repository root, so the compiler alone would let an engine file include a game header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each layer's rank: a file may include its own rank or a lower one.
const std::map<std::string, int> kLayers = {{"engine", 0}, {"lumenfox", 1}, {"services", 2}, {"game", 3}, {"app", 4}};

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

}  // namespace
