#pragma once

#include <string>

#include "engine/ui/graphic.hpp"

namespace engine {

// Where text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// An interface text: the string, its size, alignment and colour; rich-text colour tags of the
// form <color=#rrggbb>...</color> when supportRichText is on.
class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void text(std::string value) { text_ = std::move(value); }
    int fontSize() const { return fontSize_; }
    void fontSize(int value) { fontSize_ = value; }
    TextAnchor alignment() const { return alignment_; }
    void alignment(TextAnchor value) { alignment_ = value; }
    bool supportRichText() const { return supportRichText_; }
    void supportRichText(bool value) { supportRichText_ = value; }
    bool bold() const { return bold_; }
    void bold(bool value) { bold_ = value; }

private:
    std::string text_;
    int fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool supportRichText_ = true;
    bool bold_ = false;
};

}  // namespace engine
