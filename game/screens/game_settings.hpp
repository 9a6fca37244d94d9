#pragma once

#include <string>

namespace Zephyrcraft {

// The game's build settings that the screens need, from the resource "GameSettings"
// (assets/GameSettings.json): the publisher's legal pages, the ad network's privacy page, the
// game's store page and the build tag shown beside the version.
struct GameSettings {
    std::string termsOfServiceUrl;
    std::string privacyPolicyUrl;
    std::string adNetworkPrivacyUrl;
    std::string storeUrl;
    std::string versionTag;
};

// Reads the settings from JSON text. A text that is not a JSON object, or a field that is missing,
// not a text, or (for an address) not an http or https address, is refused with
// std::invalid_argument naming the source and the field.
GameSettings ReadGameSettings(const std::string& settingsJson, const std::string& source);
// The same from the shipped resource; its absence is refused the same way.
GameSettings ReadGameSettings();

// The application's version as the build states it ("0.1.0").
std::string ApplicationVersion();

}  // namespace Zephyrcraft
