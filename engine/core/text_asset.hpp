#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace engine {

// A text resource shipped with the game, loaded whole.
class TextAsset {
public:
    TextAsset(std::string name, std::string text, std::filesystem::path path = {})
        : name_(std::move(name)), text_(std::move(text)), path_(std::move(path)) {}

    const std::string& Name() const { return name_; }
    const std::string& Text() const { return text_; }
    // The file it was read from; empty for a text made in memory.
    const std::filesystem::path& Path() const { return path_; }

private:
    std::string name_;
    std::string text_;
    std::filesystem::path path_;
};

}  // namespace engine
