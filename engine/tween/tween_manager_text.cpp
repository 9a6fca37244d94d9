// Text tweens: the end text typed out over the duration, one character (a whole code point) at a
// time, rich-text tags kept whole and closed ahead of the typing; before each character is reached
// the old text shows through, or scrambled characters of the chosen set stand in for it.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/utf8.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_manager_internal.hpp"

namespace engine {

using namespace tween_detail;

namespace {

// The byte offsets where the characters of a UTF-8 text begin, and its length at the end: each
// code point is one character, and so is each ill-formed subsequence (it shows as one U+FFFD).
std::vector<std::uint32_t> CodePointStarts(const std::string& text) {
    std::vector<std::uint32_t> starts;
    for (std::size_t i = 0; i < text.size(); Utf8::Decode(text, i)) starts.push_back(static_cast<std::uint32_t>(i));
    starts.push_back(static_cast<std::uint32_t>(text.size()));
    return starts;
}

}  // namespace

void TweenManager::TextData::Prepare() {
    pieces.clear();
    visible = 0;
    lastCount = static_cast<std::size_t>(-1);
    for (std::size_t i = 0; i < to.size();) {
        if (rich && to[i] == '<') {
            std::size_t close = to.find('>', i + 1);
            if (close != std::string::npos) {
                pieces.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(close + 1 - i), true});
                i = close + 1;
                continue;
            }
        }
        std::size_t end = i;
        Utf8::Decode(to, end);
        pieces.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end - i), false});
        ++visible;
        i = end;
    }
    fromStarts = CodePointStarts(from);
}

void TweenManager::TextData::AppendScramble() {
    static const char* const upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char* const lower = "abcdefghijklmnopqrstuvwxyz";
    static const char* const digits = "0123456789";
    static const char* const all = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const char* set = nullptr;
    std::size_t size = 0;
    switch (mode) {
        case ScrambleMode::All: set = all, size = 62; break;
        case ScrambleMode::Uppercase: set = upper, size = 26; break;
        case ScrambleMode::Lowercase: set = lower, size = 26; break;
        case ScrambleMode::Numerals: set = digits, size = 10; break;
        case ScrambleMode::Custom:
            if (!customChars.empty()) buffer += customChars[NextRandom(random) % customChars.size()];
            return;
        case ScrambleMode::None: return;
    }
    buffer += set[NextRandom(random) % size];
}

Tween TweenManager::CreateText(const TweenTextHook& hook, Object& target, std::string endText, float duration,
                               bool richText, ScrambleMode mode, std::string scrambleChars) {
    std::uint32_t slot = Create(Kind::Text, TweenProperty::None, target, duration);
    auto data = std::make_unique<TextData>();
    data->hook = &hook;
    data->input = std::move(endText);
    data->rich = richText;
    data->mode = mode;
    std::vector<std::uint32_t> starts = CodePointStarts(scrambleChars);
    for (std::size_t k = 0; k + 1 < starts.size(); ++k)
        data->customChars.push_back(scrambleChars.substr(starts[k], starts[k + 1] - starts[k]));
    seed_ = seed_ * 1664525u + 1013904223u;
    data->random = seed_ | 1u;
    slots_[slot].text = std::move(data);
    Register(slot, &target);
    return HandleOf(slot);
}

void TweenManager::RenderText(std::size_t dense, float eased) {
    TextData& d = *slots_[timing_[dense].slot].text;
    Object& text = *hot_[dense].token->object;
    const float reach = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(d.visible);
    const std::size_t count = std::min(d.visible, static_cast<std::size_t>(std::lround(reach)));
    // Without scrambling the text changes only when another character is reached.
    if (d.mode == ScrambleMode::None && count == d.lastCount) return;
    d.lastCount = count;
    d.buffer.assign(d.prefix);
    std::size_t shown = 0;
    std::size_t k = 0;
    for (; k < d.pieces.size(); ++k) {
        const TextData::Piece& piece = d.pieces[k];
        if (!piece.tag) {
            if (shown == count) break;
            ++shown;
        }
        d.buffer.append(d.to, piece.begin, piece.length);
    }
    // The tags still ahead close what the typed part opened.
    if (d.rich) {
        for (; k < d.pieces.size(); ++k) {
            if (d.pieces[k].tag) d.buffer.append(d.to, d.pieces[k].begin, d.pieces[k].length);
        }
    }
    if (d.mode == ScrambleMode::None) {
        // The old text shows through only while typing: the finished text is exactly the end text.
        if (d.prefix.empty() && count < d.visible && count + 1 < d.fromStarts.size())
            d.buffer.append(d.from, d.fromStarts[count]);
    } else {
        for (std::size_t r = count; r < d.visible; ++r) d.AppendScramble();
    }
    d.hook->write(text, d.buffer);
}

}  // namespace engine
