#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class TextAsset;
}

namespace Zephyrcraft {

// The JSON files a designer edits (GameSettings.json, Gameplay.json, screens/*.json) are read
// through here, so that every one is held to the same bounds and names its faults the same way:
// "<file>: <where>: <why>", where is a JSON path ("widgets[3].anchor") or, for a syntax error, the
// parser's line and column. The shipped files are a few kilobytes with texts of a few dozen
// bytes; the bounds are far past that and keep a runaway file from taking the machine's memory.
struct DesignerJson {
    // Bytes in any text (key or value).
    static constexpr std::size_t kMaxText = 4096;
    // Entries in any list, members in any object.
    static constexpr std::size_t kMaxEntries = 4096;
    // Lists and objects inside one another.
    static constexpr int kMaxDepth = 32;

    // Parses text as a JSON object within the bounds; raises std::invalid_argument naming source.
    static nlohmann::json Parse(const std::string& text, const std::string& source);

    // Loads the resource name (fileName in messages); its absence, or a file larger than a text
    // resource may be, raises std::invalid_argument like any other fault of the file.
    static engine::TextAsset Load(const std::string& name, const std::string& fileName);
    // The name to give a resource in messages: the file it was read from when known, else fallback.
    static std::string Source(const engine::TextAsset& asset, const std::string& fallback);

    // A JSON path one step further: Member("widgets[3]", "anchor") is "widgets[3].anchor".
    static std::string Member(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string Entry(const std::string& path, std::size_t index) {
        return path + "[" + std::to_string(index) + "]";
    }
};

}  // namespace Zephyrcraft
