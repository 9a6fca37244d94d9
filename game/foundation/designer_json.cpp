/*
 * Turns a designer file's text into a JSON object within fixed bounds, and turns failures to load
 * or parse it into std::invalid_argument. Nesting is checked while the text is being read, sizes
 * afterwards by a recursive walk over the finished tree. That order matters: the walk has no depth
 * limit of its own and relies on the parse having refused deep input.
 */
#include "game/foundation/designer_json.hpp"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/core/resources.hpp"
#include "engine/core/text_asset.hpp"

namespace Zephyrcraft {

namespace {

using nlohmann::json;

// Raised from the parser's callback: the nesting is refused while it is read, before it is built.
struct TooDeep {};

std::string Size(std::size_t bytes) { return std::to_string(bytes) + " bytes"; }

// Every text, list and object within its bound; the walk is no deeper than the parse allowed.
void CheckBounds(const json& value, const std::string& path, const std::string& source) {
    // An empty path means the root, which has no JSON path to print, so the message says "the
    // file" instead.
    auto fail = [&](const std::string& where, const std::string& why) {
        throw std::invalid_argument(source + ": " + (where.empty() ? std::string("the file") : where) + ": " + why);
    };
    if (value.is_string()) {
        const std::size_t size = value.get_ref<const std::string&>().size();
        if (size > DesignerJson::kMaxText)
            fail(path, "a text of " + Size(size) + ", more than the " + std::to_string(DesignerJson::kMaxText) +
                           " a designer file's text may have");
    } else if (value.is_array()) {
        if (value.size() > DesignerJson::kMaxEntries)
            fail(path, "a list of " + std::to_string(value.size()) + " entries, more than the " +
                           std::to_string(DesignerJson::kMaxEntries) + " a designer file's list may have");
        // The list's own size is checked before its entries are visited, so an oversized list is
        // refused without walking it.
        for (std::size_t i = 0; i < value.size(); ++i) CheckBounds(value[i], DesignerJson::Entry(path, i), source);
    } else if (value.is_object()) {
        if (value.size() > DesignerJson::kMaxEntries)
            fail(path, "an object of " + std::to_string(value.size()) + " members, more than the " +
                           std::to_string(DesignerJson::kMaxEntries) + " a designer file's object may have");
        for (const auto& [key, member] : value.items()) {
            // Checked before Member() joins the key to the path, so an overlong name is reported
            // by its length under the parent's path and never printed.
            if (key.size() > DesignerJson::kMaxText)
                fail(path, "a member name of " + Size(key.size()) + ", more than the " +
                               std::to_string(DesignerJson::kMaxText) + " a designer file's text may have");
            CheckBounds(member, DesignerJson::Member(path, key), source);
        }
    }
}

}  // namespace

json DesignerJson::Parse(const std::string& text, const std::string& source) {
    json root;
    try {
        // The parser passes the number of containers already open, so the root arrives with depth
        // 0. With kMaxDepth at 32, the 32nd level starts at depth 31 and passes; the 33rd starts
        // at depth 32 and throws.
        root = json::parse(text, [](int depth, json::parse_event_t event, json&) {
            if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
                depth >= kMaxDepth)
                throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        throw std::invalid_argument(source + ": the file: lists and objects nested more than " +
                                    std::to_string(kMaxDepth) + " deep");
    } catch (const json::parse_error& error) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ...": the
        // place and the reason, without the library's prefix.
        const std::string_view what = error.what();
        const std::size_t at = what.find("line ");
        throw std::invalid_argument(source + ": " + std::string(at == std::string_view::npos ? what : what.substr(at)));
    } catch (const json::exception& error) {
        // A number past a double's range ("-1e999") and the parser's other refusals.
        const std::string_view what = error.what();
        // Cuts after the library's bracketed prefix: "[json.exception.out_of_range.406] number
        // overflow" becomes "number overflow". This handler must stay below the parse_error one,
        // whose type derives from this one.
        const std::size_t at = what.find("] ");
        throw std::invalid_argument(source + ": " + std::string(at == std::string_view::npos ? what : what.substr(at + 2)));
    }
    // A valid list or bare number is refused too, so callers can look members up by name.
    if (!root.is_object()) throw std::invalid_argument(source + ": not a JSON object");
    CheckBounds(root, "", source);
    return root;
}

engine::TextAsset DesignerJson::Load(const std::string& name, const std::string& fileName) {
    std::optional<engine::TextAsset> asset;
    try {
        asset = engine::Resources::LoadText(name);
    } catch (const std::exception& e) {
        throw std::invalid_argument(e.what());
    }
    // An empty result means the resource was not found, unlike the exception above, whose own
    // message is passed on unchanged.
    if (!asset) throw std::invalid_argument(fileName + ": no such resource in the asset folders");
    return std::move(*asset);
}

std::string DesignerJson::Source(const engine::TextAsset& asset, const std::string& fallback) {
    return asset.Path().empty() ? fallback : asset.Path().string();
}

}  // namespace Zephyrcraft
