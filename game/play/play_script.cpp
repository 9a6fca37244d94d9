/*
 * Parses the text of a play script into a list of steps, one for each line that is not blank or a
 * comment. ParseScript cuts the lines and ParseStep chooses the kind by the first word, with
 * helpers that check the word count, the seconds and the key and event names. Nothing is run here:
 * the caller gets the whole list, or a ScriptError carrying the number of the first bad line. The
 * pieces are views into the caller's text until a step copies them.
 */
#include "game/play/play_script.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "game/play/play_report.hpp"

namespace Zephyrcraft {

namespace {

using engine::KeyCode;

// The lambda takes unsigned char because tolower is undefined for negative values, which bytes
// above 127 can be as plain char.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Dropping '\r' here lets files with Windows line ends parse; Words does not split on it, so
// trimming has to come first.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Runs of blanks count as one separator, so "wait   2" gives two words. There is no quoting, so a
// name containing a space cannot be written.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        // After trailing blanks the end equals the start, and this test keeps that empty word out.
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Seconds as a script writes them: a finite number, not negative.
double Seconds(int line, std::string_view word, const std::string& step) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use, so "1.5s" parses as 1.5 and is
    // refused only by the end test. It also accepts "inf" and "nan", hence the finiteness test.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) || value < 0.0)
        throw ScriptError(line, step + " wants seconds (a number, 0 or more), not \"" + std::string(word) + "\"");
    return value;
}

// least and most count the words after the verb. The list must hold at least the verb, or the
// unsigned subtraction would wrap around.
void Arity(int line, const std::vector<std::string_view>& words, std::size_t least, std::size_t most,
           const std::string& usage) {
    if (words.size() - 1 < least || words.size() - 1 > most) throw ScriptError(line, "usage: " + usage);
}

// The text must contain a word, since the first is read unchecked; ParseScript ensures this by
// skipping lines that are empty after trimming. Verbs match in any case, while names keep the case
// they were written in.
ScriptStep ParseStep(int line, std::string_view text) {
    const std::vector<std::string_view> words = Words(text);
    ScriptStep step;
    step.line = line;
    step.text = std::string(text);
    const std::string verb = Lower(words.front());
    using Kind = ScriptStep::Kind;
    if (verb == "click") {
        Arity(line, words, 1, 1, "click NAME or click SCREEN/NAME");
        step.kind = Kind::Click;
        const std::string_view target = words[1];
        // "GameOver/CollectButton" splits at index 8 into screen and name; without a slash only
        // the name is set. In "a/b/c" the name would be "b/c", which the check below refuses.
        const std::size_t slash = target.find('/');
        if (slash == std::string_view::npos) {
            step.name = std::string(target);
        } else {
            step.screen = std::string(target.substr(0, slash));
            step.name = std::string(target.substr(slash + 1));
            if (step.screen.empty() || step.name.empty() || step.name.find('/') != std::string::npos)
                throw ScriptError(line, "click wants SCREEN/NAME with one slash between two names, not \"" +
                                            std::string(target) + "\"");
        }
    } else if (verb == "key") {
        Arity(line, words, 1, 1, "key K (a letter, a digit, Escape, Return, Space, ...)");
        step.kind = Kind::Key;
        const std::optional<KeyCode> key = KeyFromName(words[1]);
        if (!key) throw ScriptError(line, "no key is called \"" + std::string(words[1]) + "\"");
        step.key = *key;
    } else if (verb == "tap") {
        Arity(line, words, 0, 0, "tap");
        step.kind = Kind::Tap;
    } else if (verb == "hold" || verb == "wait") {
        Arity(line, words, 1, 1, verb + " SECONDS");
        step.kind = verb == "hold" ? Kind::Hold : Kind::Wait;
        step.seconds = Seconds(line, words[1], verb);
    } else if (verb == "until") {
        Arity(line, words, 1, 2, "until EVENT [SECONDS]");
        step.kind = Kind::Until;
        step.name = std::string(words[1]);
        // Checked while parsing, because a misspelt event would never be found and the step would
        // wait out its whole time. Unlike verbs, event names are case sensitive: "until Landing"
        // is an error.
        if (!IsReportEvent(step.name)) {
            std::string names;
            for (std::string_view name : kReportEvents) names += (names.empty() ? "" : ", ") + std::string(name);
            throw ScriptError(line, "no report event is called \"" + step.name + "\"; the events are: " + names);
        }
        // Three words mean that a time was given, and an explicit 0 is kept; otherwise the default
        // wait applies.
        step.seconds = words.size() == 3 ? Seconds(line, words[2], "until") : kUntilWaitSeconds;
    } else if (verb == "shot") {
        Arity(line, words, 1, 1, "shot FILE.png");
        step.kind = Kind::Shot;
        step.name = std::string(words[1]);
    } else if (verb == "quit") {
        Arity(line, words, 0, 0, "quit");
        step.kind = Kind::Quit;
    } else {
        throw ScriptError(line, "unknown step \"" + std::string(words.front()) +
                                    "\"; the steps are: click, key, tap, hold, wait, until, shot, quit");
    }
    return step;
}

}  // namespace

std::vector<ScriptStep> ParseScript(std::string_view text) {
    std::vector<ScriptStep> steps;
    int line = 0;
    std::size_t at = 0;
    // at may equal the size, where substr still gives an empty view; that is the empty line after
    // a final newline. Without one, "tap" ends at 3, at becomes 4 and the loop stops.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        // Blank and comment lines are counted too, so error messages match the line numbers of the
        // script.
        ++line;
        std::string_view content = text.substr(at, end - at);
        // The comment is cut before trimming, so "tap # now" leaves "tap". A '#' starts a comment
        // anywhere, so no name can contain one.
        if (const std::size_t hash = content.find('#'); hash != std::string_view::npos) content = content.substr(0, hash);
        content = Trim(content);
        if (!content.empty()) steps.push_back(ParseStep(line, content));
        at = end + 1;
    }
    return steps;
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        // Letters and digits are found by offset, which relies on the key codes being consecutive:
        // "c" is A + 2 and "7" is Alpha0 + 7.
        const auto c = static_cast<unsigned char>(name.front());
        if (std::isalpha(c))
            return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (std::toupper(c) - 'A'));
        if (std::isdigit(c)) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
        return std::nullopt;
    }
    // Words here must be in lower case, as they are compared with the lowered name. Several may
    // share a key, such as "escape" and "back".
    static const std::array<std::pair<std::string_view, KeyCode>, 17> kNamed{{
        {"escape", KeyCode::Escape}, {"back", KeyCode::Escape},      {"return", KeyCode::Return},
        {"enter", KeyCode::Return},  {"space", KeyCode::Space},      {"tab", KeyCode::Tab},
        {"backspace", KeyCode::Backspace}, {"delete", KeyCode::Delete}, {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow}, {"up", KeyCode::UpArrow},    {"down", KeyCode::DownArrow},
        {"home", KeyCode::Home},     {"end", KeyCode::End},          {"shift", KeyCode::LeftShift},
        {"control", KeyCode::LeftControl}, {"ctrl", KeyCode::LeftControl},
    }};
    const std::string lower = Lower(name);
    for (const auto& [word, key] : kNamed) {
        if (lower == word) return key;
    }
    // A lone "f" was already taken as a letter above. At most two digits are let through, so stoi
    // can neither fail nor overflow: "f12" gives F1 + 11, while "f0" and "f13" name no key.
    if (lower.size() >= 2 && lower.size() <= 3 && lower.front() == 'f' &&
        std::all_of(lower.begin() + 1, lower.end(), [](unsigned char c) { return std::isdigit(c); })) {
        const int n = std::stoi(lower.substr(1));
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    return std::nullopt;
}

}  // namespace Zephyrcraft
