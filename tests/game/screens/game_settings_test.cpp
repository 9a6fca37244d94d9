/*
 * Checks the reader of the game's settings on the shipped file, on a valid text and on a table of
 * bad ones. Without arguments the reader takes the shipped settings; with two it takes the given
 * text and uses the second argument as the file's name in its messages. Most bad texts are made by
 * With, which changes one field of the valid text, so the refusal can only concern that field.
 */
#include "game/screens/game_settings.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace {

using Zephyrcraft::GameSettings;
using Zephyrcraft::ReadGameSettings;

// One address is plain http and the others are https, so reading this text also shows that both
// schemes are accepted.
constexpr const char* kValid = R"({
  "adAppKey": "a1b2c3",
  "termsOfServiceUrl": "https://zephyrcraft.example/terms",
  "privacyPolicyUrl": "https://zephyrcraft.example/privacy",
  "adNetworkPrivacyUrl": "http://ads.zephyrcraft.example/privacy",
  "storeUrl": "https://zephyrcraft.example/store/com.zephyrcraft.game",
  "versionTag": "beta"
})";

TEST(GameSettingsRead, TheShippedSettingsHoldEveryAddressAndTheTag) {
    GameSettings shipped = ReadGameSettings();
    for (const std::string* url : {&shipped.termsOfServiceUrl, &shipped.privacyPolicyUrl, &shipped.adNetworkPrivacyUrl,
                                   &shipped.storeUrl}) {
        // Stricter than the reader, which takes http as well: the shipped addresses must all be
        // https.
        EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
    }
    EXPECT_FALSE(shipped.versionTag.empty());
    EXPECT_EQ(shipped.adAppKey, "5e1f0c2a");
}

TEST(GameSettingsRead, AValidTextGivesEachFieldItsOwnValue) {
    // The values all differ, so two fields swapped by the reader would show up below.
    GameSettings read = ReadGameSettings(kValid, "test.json");
    EXPECT_EQ(read.adAppKey, "a1b2c3");
    EXPECT_EQ(read.termsOfServiceUrl, "https://zephyrcraft.example/terms");
    EXPECT_EQ(read.privacyPolicyUrl, "https://zephyrcraft.example/privacy");
    EXPECT_EQ(read.adNetworkPrivacyUrl, "http://ads.zephyrcraft.example/privacy");
    EXPECT_EQ(read.storeUrl, "https://zephyrcraft.example/store/com.zephyrcraft.game");
    EXPECT_EQ(read.versionTag, "beta");
}

// The valid text with one field given another value (as JSON), or removed when value is null.
std::string With(const std::string& field, const char* value) {
    // The value is parsed as JSON, so a text needs its own inner quotes: "5" sets a number.
    // Likewise "null" leaves the field present but null, while a null pointer removes it; both are
    // refused as missing or not a text.
    nlohmann::json settings = nlohmann::json::parse(kValid);
    if (value)
        settings[field] = nlohmann::json::parse(value);
    else
        settings.erase(field);
    return settings.dump();
}

TEST(GameSettingsRead, BadTextIsRefusedNamingTheFileAndTheField) {
    struct Case {
        std::string text;
        std::string named;
    };
    const Case cases[] = {
        // A syntax error names the parser's line and column.
        {"{\n  \"adAppKey\": \"a\",\n  oops", "line 3, column 3: syntax error"},
        {"[1, 2]", "not a JSON object"},
        {"", "line 1, column 1: syntax error while parsing value - unexpected end of input"},
        // A number past a double's range is the file's fault too, not an escaping parser error.
        {"{\"adAppKey\": -1e999}", "number overflow parsing '-1e999'"},
        {With("adAppKey", nullptr), "adAppKey: missing or not a text"},
        {With("adAppKey", "5"), "adAppKey: missing or not a text"},
        {With("termsOfServiceUrl", nullptr), "termsOfServiceUrl: missing or not a text"},
        {With("privacyPolicyUrl", "42"), "privacyPolicyUrl: missing or not a text"},
        {With("storeUrl", "null"), "storeUrl: missing or not a text"},
        {With("versionTag", "[\"beta\"]"), "versionTag: missing or not a text"},
        {With("adNetworkPrivacyUrl", "\"file:///etc/passwd\""), "adNetworkPrivacyUrl: not an http or https address"},
        {With("storeUrl", "\"--help\""), "storeUrl: not an http or https address"},
        {With("termsOfServiceUrl", "\"https://\""), "termsOfServiceUrl: not an http or https address"},
        {With("privacyPolicyUrl", "\"\""), "privacyPolicyUrl: not an http or https address"},
        // A text past the bound is refused by its field, whatever reads it (the tag once took 14 s
        // and 4.5 GB to draw at 10 MB).
        {With("versionTag", ("\"" + std::string(4097, 'x') + "\"").c_str()),
         "versionTag: a text of 4097 bytes, more than the 4096"},
    };
    for (const Case& c : cases) {
        try {
            ReadGameSettings(c.text, "GameSettings.json");
            // Reached only when the reader did not throw.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            // Only std::invalid_argument is caught. The JSON library's own exceptions are not of
            // that type, so the reader has to convert them, or they would escape and fail the
            // test.
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("GameSettings.json: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
        }
    }
}

}  // namespace
