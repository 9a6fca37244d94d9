// The fuzz targets' driver where libFuzzer is not linked (a GCC build, the CI's test tree): runs
// every seed once, then a fixed number of inputs mutated from them, the same ones for the same
// -seed. Takes libFuzzer's command line: -runs=N and -seed=S, then files and folders of seeds
// (an empty folder, libFuzzer's corpus to write, is fine); other -flags are ignored.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tokens that loaders trip on more often than random bytes: number edges, quotes, brackets,
// separators, line ends, a byte-order mark.
const std::vector<std::string> kTokens{"\"", "\\", "{", "}", "[", "]", ",", ":", ";", "\n", "\r\n", "\t", " ", "-", "0",
                                       "-1", "1e999", "-1e999", "nan", "inf", "2147483648", "-2147483649",
                                       "99999999999999999999", "0.0000001", "null", "true", "\"\"", "{}", "[]",
                                       "\xef\xbb\xbf", "\xff", std::string(1, '\0'), "#", "/", "..", "%"};

Bytes Mutate(Bytes input, std::mt19937_64& random) {
    auto pick = [&](std::size_t n) { return n == 0 ? std::size_t{0} : static_cast<std::size_t>(random() % n); };
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = pick(input.size() + 1);
        switch (random() % 6) {
            case 0:  // flip a bit
                if (!input.empty()) input[pick(input.size())] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                break;
            case 1:  // a random byte
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
                break;
            case 2: {  // drop a run
                const std::size_t n = std::min(input.size() - std::min(at, input.size()), pick(64) + 1);
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(std::min(at, input.size())),
                            input.begin() + static_cast<std::ptrdiff_t>(std::min(at, input.size()) + n));
                break;
            }
            case 3: {  // repeat a run
                if (input.empty()) break;
                const std::size_t from = pick(input.size());
                const std::size_t n = std::min(input.size() - from, pick(256) + 1);
                Bytes run(input.begin() + static_cast<std::ptrdiff_t>(from), input.begin() + static_cast<std::ptrdiff_t>(from + n));
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
                break;
            }
            case 4: {  // a token
                const std::string& token = kTokens[pick(kTokens.size())];
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), token.begin(), token.end());
                break;
            }
            default:  // cut the end off
                input.resize(at);
                break;
        }
    }
    return input;
}

bool Flag(std::string_view arg, std::string_view name, long long& value) {
    if (arg.substr(0, name.size()) != name) return false;
    value = std::atoll(std::string(arg.substr(name.size())).c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long long runs = 1000;
    long long seed = 1;
    std::vector<Bytes> seeds;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (Flag(arg, "-runs=", runs) || Flag(arg, "-seed=", seed)) continue;
        if (!arg.empty() && arg[0] == '-') continue;
        std::filesystem::path path(arg);
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& file : files) seeds.push_back(ReadFile(file));
        } else if (std::filesystem::is_regular_file(path)) {
            seeds.push_back(ReadFile(path));
        } else {
            std::fprintf(stderr, "%s: no seed file or folder %s\n", argv[0], argv[i]);
            return 2;
        }
    }
    if (seeds.empty()) seeds.emplace_back();
    for (const Bytes& input : seeds) LLVMFuzzerTestOneInput(input.data(), input.size());
    std::mt19937_64 random(static_cast<std::uint64_t>(seed));
    long long mutated = 0;
    for (; mutated < runs; ++mutated) {
        // Mostly from a seed, sometimes from a mutation of a mutation.
        Bytes input = Mutate(seeds[static_cast<std::size_t>(random() % seeds.size())], random);
        if (random() % 4 == 0) input = Mutate(std::move(input), random);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%s: %zu seeds and %lld mutated inputs, nothing escaped\n", argv[0], seeds.size(), mutated);
    return 0;
}
