/*
 * Reads the game's settings from JSON into a GameSettings, where every field is required. The
 * overload without arguments loads the asset and passes its text to the other, which parses it and
 * takes the fields one by one. The first field that fails ends the reading with
 * std::invalid_argument, so no half-filled settings are returned.
 */
#include "game/screens/game_settings.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "engine/core/text_asset.hpp"
#include "game/foundation/designer_json.hpp"

#ifndef ZC_VERSION
#error "the game target defines ZC_VERSION from the project's version"
#endif

namespace Zephyrcraft {

namespace {

constexpr const char* kResourceName = "GameSettings";
constexpr const char* kFileName = "GameSettings.json";

// Refuses an absent field and one of another type alike; an empty text is accepted.
std::string TextField(const nlohmann::json& settings, const char* field, const std::string& source) {
    auto value = settings.find(field);
    if (value == settings.end() || !value->is_string())
        throw std::invalid_argument(source + ": " + field + ": missing or not a text");
    return value->get<std::string>();
}

// Addresses go to the desktop's opener as they stand: only web pages are accepted.
std::string AddressField(const nlohmann::json& settings, const char* field, const std::string& source) {
    std::string address = TextField(settings, field, source);
    const std::string_view view(address);
    for (std::string_view scheme : {"https://", "http://"}) {
        if (view.size() > scheme.size() && view.substr(0, scheme.size()) == scheme) return address;
    }
    throw std::invalid_argument(source + ": " + field + ": not an http or https address");
}

}  // namespace

GameSettings ReadGameSettings(const std::string& settingsJson, const std::string& source) {
    const nlohmann::json settings = DesignerJson::Parse(settingsJson, source);
    GameSettings read;
    read.adAppKey = TextField(settings, "adAppKey", source);
    read.termsOfServiceUrl = AddressField(settings, "termsOfServiceUrl", source);
    read.privacyPolicyUrl = AddressField(settings, "privacyPolicyUrl", source);
    read.adNetworkPrivacyUrl = AddressField(settings, "adNetworkPrivacyUrl", source);
    read.storeUrl = AddressField(settings, "storeUrl", source);
    read.versionTag = TextField(settings, "versionTag", source);
    return read;
}

GameSettings ReadGameSettings() {
    const engine::TextAsset asset = DesignerJson::Load(kResourceName, kFileName);
    return ReadGameSettings(asset.Text(), DesignerJson::Source(asset, kFileName));
}

// The version is fixed when the game is built, unlike versionTag, which comes from the settings
// file.
std::string ApplicationVersion() { return ZC_VERSION; }

}  // namespace Zephyrcraft
