#pragma once

#include <string>
#include <utility>

namespace engine {

// A text resource shipped with the game, loaded whole.
class TextAsset {
public:
    TextAsset(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}

    const std::string& Name() const { return name_; }
    const std::string& Text() const { return text_; }

private:
    std::string name_;
    std::string text_;
};

}  // namespace engine
