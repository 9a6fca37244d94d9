#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/render/texture.hpp"
#include "lumenfox/utils/reflectable.hpp"

namespace Lumenfox::Utils {

// Deep copies and property copies of reflectable data, text checks for forms, and a circle cut
// out of a texture. ValidateEmail is a hand scanner over code points (the test compares it with
// the address pattern as a std::wregex on random texts); the password checks tell letters (L) and
// decimal digits (Nd) of every script by their Unicode category (ICU).
class GenericFunctions {
public:
    // A deep copy made by writing obj as JSON and reading it back.
    template <Reflectable T>
    static T Clone(const T& obj) {
        return nlohmann::json(obj).template get<T>();
    }
    template <Reflectable T>
    static void Clone(const T& obj, T& copyTo) {
        copyTo = Clone(obj);
    }

    // For every writable field: the source's value, when it is not empty (an optional without a
    // value, a null pointer), is written to the target.
    template <Reflectable T>
    static void CopyValues(T& target, const T& source) {
        CopyFields(target, source);
    }

    // Whether the text is an e-mail address: a local part of dot-separated atoms (lower-case
    // letters, digits, !#$%&'*+-/=?^_`{|}~ and the letters U+00A0-U+D7FF, U+F900-U+FDCF,
    // U+FDF0-U+FFEF) or a quoted string, "@", and dot-separated domain labels of the same letters,
    // digits and "-._~", the last label starting and ending with a letter, with an optional final
    // dot. Case-sensitive (upper-case ASCII fails). False for empty, white-space-only or
    // ill-formed UTF-8 text.
    static bool ValidateEmail(std::string_view email);

    // At least reqAmount characters that are neither letters nor digits.
    static bool SpecialCharacterCheck(std::string_view password, int reqAmount);
    // At least reqAmount letters (Unicode letters; text is UTF-8).
    static bool AlphabateCheck(std::string_view password, int reqAmount);
    // At least reqAmount decimal digits (Unicode Nd, of any script).
    static bool NumberCheck(std::string_view password, int reqAmount);

    // Kept for callers of the older interface: returns nothing and changes nothing.
    static void ReplaceSpacesAndTabs(std::string_view /*originalData*/, std::string_view /*replaceWith*/) {}

    // A new reqHeight-wide, reqWidth-high texture (the order the callers use) holding the source's
    // pixels within radius of (centerX, centerY), transparent elsewhere: output pixel
    // (x - x0, y - y0) for x0 = (int)(centerX - radius) and likewise y0.
    static std::shared_ptr<engine::Texture> CalculateCircleTexture(int reqHeight, int reqWidth, float radius, float centerX,
                                                                   float centerY, const engine::Texture& sourceTex);
};

}  // namespace Lumenfox::Utils
