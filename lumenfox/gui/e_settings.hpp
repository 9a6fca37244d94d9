#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the settings screen; each button object bears its member name.
enum class ESettings : int {
    CloseImage = 0,
    Sound_On_Off_Button = 1,
    Vibration_On_Off_Button = 2,
    Terms_Of_Service = 4,
    PrivacyPolicy = 5,
    AdsPrivacy = 6,
    Privacy = 7,
};

// The member name (the object name); empty for a value that names no member.
constexpr std::string_view ToString(ESettings value) {
    switch (value) {
        case ESettings::CloseImage: return "CloseImage";
        case ESettings::Sound_On_Off_Button: return "Sound_On_Off_Button";
        case ESettings::Vibration_On_Off_Button: return "Vibration_On_Off_Button";
        case ESettings::Terms_Of_Service: return "Terms_Of_Service";
        case ESettings::PrivacyPolicy: return "PrivacyPolicy";
        case ESettings::AdsPrivacy: return "AdsPrivacy";
        case ESettings::Privacy: return "Privacy";
    }
    return {};
}

// Every member, in value order.
inline constexpr std::array<ESettings, 7> kESettingsMembers{
    ESettings::CloseImage, ESettings::Sound_On_Off_Button, ESettings::Vibration_On_Off_Button, ESettings::Terms_Of_Service, ESettings::PrivacyPolicy, ESettings::AdsPrivacy, ESettings::Privacy,
};

// The member with this exact name (case-sensitive), if any.
constexpr std::optional<ESettings> ESettingsFromName(std::string_view name) {
    for (ESettings member : kESettingsMembers) {
        if (ToString(member) == name) return member;
    }
    return std::nullopt;
}

}  // namespace Lumenfox::GUI::Assembly::Gameplay
