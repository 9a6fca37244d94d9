/*
 * Keeps the window's size and fullscreen flag as a small JSON object in a file named after the
 * save. WindowStatePath gives the path that reading and writing both take, and an empty path means
 * nothing is kept. Reading checks the file step by step and yields a state when every check
 * passes; writing goes through a temporary file, so a failed write leaves the previous state in
 * place.
 */
#include "game/play/window_state.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <system_error>

namespace Zephyrcraft {

// Both limits are included: 320 and 16384 pass, 319 and 16385 do not.
bool WindowState::ValidSize(int width, int height) {
    return width >= kMinimumSide && height >= kMinimumSide && width <= kMaximumSide && height <= kMaximumSide;
}

std::filesystem::path WindowStatePath(const std::filesystem::path& save) {
    if (save.empty() || save == ":memory:") return {};
    std::filesystem::path beside = save;
    // Replaces the last extension alone, so saves that differ just in that extension share one
    // state file.
    beside.replace_extension(".window.json");
    return beside;
}

std::optional<WindowState> ReadWindowState(const std::filesystem::path& path, std::string* why) {
    const auto refuse = [&](const std::string& reason) -> std::optional<WindowState> {
        if (why) *why = path.string() + ": " + reason;
        return std::nullopt;
    };
    // No path and no file both return nothing with why untouched; a caller can tell them from a
    // refusal that way.
    if (path.empty()) return std::nullopt;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    // A window's state is a few bytes; anything large is not one.
    constexpr std::uintmax_t kMaxBytes = 4096;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error || bytes > kMaxBytes) return refuse("not a window state (too large or unreadable)");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gets past this test and is refused below, since empty text does not parse.
    if (!in) return refuse("cannot be read");
    // With exceptions turned off, bad text comes back as a discarded value.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return refuse("not a JSON object");
    const auto width = json.find("width");
    const auto height = json.find("height");
    const auto fullscreen = json.find("fullscreen");
    // 540.0 counts as a floating-point number and is refused.
    if (width == json.end() || !width->is_number_integer() || height == json.end() || !height->is_number_integer())
        return refuse("\"width\" and \"height\" must be whole numbers");
    if (fullscreen != json.end() && !fullscreen->is_boolean()) return refuse("\"fullscreen\" must be true or false");
    // Compared in the wide type before narrowing: 4294967836 cast to a 32-bit int would become 540
    // and look valid.
    const auto w = width->get<long long>(), h = height->get<long long>();
    if (w < WindowState::kMinimumSide || h < WindowState::kMinimumSide || w > WindowState::kMaximumSide ||
        h > WindowState::kMaximumSide)
        return refuse("a size of " + std::to_string(w) + " x " + std::to_string(h) + " is outside " +
                      std::to_string(WindowState::kMinimumSide) + ".." + std::to_string(WindowState::kMaximumSide));
    WindowState state;
    state.width = static_cast<int>(w);
    state.height = static_cast<int>(h);
    state.fullscreen = fullscreen != json.end() && fullscreen->get<bool>();
    return state;
}

bool WriteWindowState(const std::filesystem::path& path, const WindowState& state) {
    if (path.empty()) return false;
    nlohmann::ordered_json json;
    json["width"] = state.width;
    json["height"] = state.height;
    json["fullscreen"] = state.fullscreen;
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << json.dump() << '\n';
        // Pushes buffered bytes out now, so that a full disk shows in the test below. The stream
        // then closes at the end of its block, before the rename.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // Replaces an existing file. The temporary file is in the same directory, so the rename does
    // not cross file systems.
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
}

}  // namespace Zephyrcraft
