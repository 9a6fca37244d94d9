#include "lumenfox/utils/generic_functions.hpp"

#include <optional>
#include <string>

#include <unicode/uchar.h>

#include "lumenfox/utils/extensions.hpp"

namespace Lumenfox::Utils {

namespace {

// The letters beyond ASCII that addresses may hold.
bool IsUcs(char32_t c) {
    return (c >= 0x00A0 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFEF);
}
bool IsLowerAscii(char32_t c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// A character of an unquoted local-part atom.
bool IsAtomChar(char32_t c) {
    return IsLowerAscii(c) || IsDigit(c) || IsUcs(c) || std::u32string_view(U"!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos;
}
// Characters a domain label may start and end with (X) and the last label may (L).
bool IsLabelEnd(char32_t c) { return IsLowerAscii(c) || IsDigit(c) || IsUcs(c); }
bool IsTldEnd(char32_t c) { return IsLowerAscii(c) || IsUcs(c); }
bool IsDomainChar(char32_t c) { return IsLabelEnd(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

bool IsWsp(char32_t c) { return c == ' ' || c == '\t'; }
// Unquoted text of a quoted string: controls other than tab, CR and LF, and the printable
// characters other than space, '"' and '\'.
bool IsQText(char32_t c) {
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F) || c == 0x7F || c == 0x21 ||
           (c >= 0x23 && c <= 0x5B) || (c >= 0x5D && c <= 0x7E) || IsUcs(c);
}
// What may follow a backslash: any ASCII but NUL and LF, and the letters above.
bool IsQuotedPairChar(char32_t c) { return (c >= 0x01 && c <= 0x7F && c != 0x0A) || IsUcs(c); }

// Unicode White_Space, the set a text of only blanks is judged by.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// atom ("." atom)*, atoms non-empty.
bool DotAtom(std::u32string_view s) {
    if (s.empty()) return false;
    bool afterDot = true;
    for (char32_t c : s) {
        if (c == '.') {
            if (afterDot) return false;
            afterDot = true;
        } else if (IsAtomChar(c)) {
            afterDot = false;
        } else {
            return false;
        }
    }
    return !afterDot;
}

// A run of blanks between quoted content must be folding white space: WSP+ or WSP* CR LF WSP+.
bool FoldingWhiteSpace(std::u32string_view run) {
    std::size_t crlf = run.find(U"\r\n");
    std::u32string_view before = crlf == std::u32string_view::npos ? std::u32string_view() : run.substr(0, crlf);
    std::u32string_view after = crlf == std::u32string_view::npos ? run : run.substr(crlf + 2);
    for (char32_t c : before)
        if (!IsWsp(c)) return false;
    if (after.empty()) return false;
    for (char32_t c : after)
        if (!IsWsp(c)) return false;
    return true;
}

// A quoted string at the start of s; the position after its closing quote, or nothing.
std::optional<std::size_t> QuotedString(std::u32string_view s) {
    if (s.empty() || s[0] != '"') return std::nullopt;
    std::size_t i = 1;
    while (i < s.size()) {
        const char32_t c = s[i];
        if (c == '"') return i + 1;
        if (c == '\\') {
            if (i + 1 >= s.size() || !IsQuotedPairChar(s[i + 1])) return std::nullopt;
            i += 2;
        } else if (IsQText(c)) {
            ++i;
        } else if (IsWsp(c) || c == '\r' || c == '\n') {
            // Blanks are not content: the whole run must fold, nothing else can take part of it.
            std::size_t end = i;
            while (end < s.size() && (IsWsp(s[end]) || s[end] == '\r' || s[end] == '\n')) ++end;
            if (!FoldingWhiteSpace(s.substr(i, end - i))) return std::nullopt;
            i = end;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// (label ".")+ tld "."? with label = X | X C* X and tld = L | L C* L. A first label may itself
// hold dots, so this holds exactly when: every character is a domain character, after dropping
// one final dot the text starts with X and ends with L, and some dot has an X before it and an L
// after it.
bool Domain(std::u32string_view d) {
    for (char32_t c : d)
        if (!IsDomainChar(c)) return false;
    if (!d.empty() && d.back() == '.') d.remove_suffix(1);
    if (d.size() < 3 || !IsLabelEnd(d.front()) || !IsTldEnd(d.back())) return false;
    for (std::size_t k = 1; k + 1 < d.size(); ++k) {
        if (d[k] == '.' && IsLabelEnd(d[k - 1]) && IsTldEnd(d[k + 1])) return true;
    }
    return false;
}

// Letters and digits by their Unicode general category: a letter is L (Lu, Ll, Lt, Lm, Lo), a digit
// a decimal digit of any script (Nd: Arabic-Indic and full-width digits count, Roman numerals, which
// are letter-like numbers (Nl), are neither). The C library's classes call every non-ASCII digit
// and numeral a letter.
bool IsLetter(char32_t c) { return u_isalpha(static_cast<UChar32>(c)) != 0; }
bool IsDecimalDigit(char32_t c) { return u_isdigit(static_cast<UChar32>(c)) != 0; }

template <class Pred>
bool CountAtLeast(std::string_view text, int reqAmount, Pred pred) {
    int count = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto cp = Extensions::DecodeNext(text, pos);
        if (pred(cp.value_or(Extensions::kReplacement))) ++count;
    }
    return count >= reqAmount;
}

}  // namespace

bool GenericFunctions::ValidateEmail(std::string_view email) {
    const std::optional<std::u32string> decoded = Extensions::Decode(email);
    if (!decoded) return false;
    const std::u32string_view s = *decoded;
    bool blank = true;
    for (char32_t c : s) blank = blank && IsWhiteSpace(c);
    if (blank) return false;

    std::size_t at = 0;
    if (!s.empty() && s[0] == '"') {
        auto end = QuotedString(s);
        if (!end || *end >= s.size() || s[*end] != '@') return false;
        at = *end;
    } else {
        // Atoms hold no "@": the first one ends the local part.
        at = s.find('@');
        if (at == std::u32string_view::npos || !DotAtom(s.substr(0, at))) return false;
    }
    return Domain(s.substr(at + 1));
}

bool GenericFunctions::SpecialCharacterCheck(std::string_view password, int reqAmount) {
    return CountAtLeast(password, reqAmount, [](char32_t c) { return !IsLetter(c) && !IsDecimalDigit(c); });
}

bool GenericFunctions::AlphabateCheck(std::string_view password, int reqAmount) {
    return CountAtLeast(password, reqAmount, IsLetter);
}

bool GenericFunctions::NumberCheck(std::string_view password, int reqAmount) {
    return CountAtLeast(password, reqAmount, IsDecimalDigit);
}

std::shared_ptr<engine::Texture> GenericFunctions::CalculateCircleTexture(int reqHeight, int reqWidth, float radius,
                                                                          float centerX, float centerY,
                                                                          const engine::Texture& sourceTex) {
    auto result = std::make_shared<engine::Texture>(reqHeight, reqWidth, engine::Color::Clear());
    const int x0 = static_cast<int>(centerX - radius);
    const int y0 = static_cast<int>(centerY - radius);
    for (int x = x0; static_cast<float>(x) < centerX + radius; ++x) {
        for (int y = y0; static_cast<float>(y) < centerY + radius; ++y) {
            const float dx = static_cast<float>(x) - centerX, dy = static_cast<float>(y) - centerY;
            if (dx * dx + dy * dy <= radius * radius) result->SetPixel(x - x0, y - y0, sourceTex.GetPixel(x, y));
        }
    }
    return result;
}

}  // namespace Lumenfox::Utils
