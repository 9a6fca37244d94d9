#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the main menu; each button object bears its member name.
enum class EMainMenu : int {
    TapToSlideButton = 0,
    SettingsButton = 1,
    RampUpdate = 2,
    BoostUpdate = 3,
    BonusUpdate = 4,
    GearChange = 5,
    JetpackChange = 7,
};

// The member name (the object name); empty for a value that names no member.
constexpr std::string_view ToString(EMainMenu value) {
    switch (value) {
        case EMainMenu::TapToSlideButton: return "TapToSlideButton";
        case EMainMenu::SettingsButton: return "SettingsButton";
        case EMainMenu::RampUpdate: return "RampUpdate";
        case EMainMenu::BoostUpdate: return "BoostUpdate";
        case EMainMenu::BonusUpdate: return "BonusUpdate";
        case EMainMenu::GearChange: return "GearChange";
        case EMainMenu::JetpackChange: return "JetpackChange";
    }
    return {};
}

// Every member, in value order.
inline constexpr std::array<EMainMenu, 7> kEMainMenuMembers{
    EMainMenu::TapToSlideButton, EMainMenu::SettingsButton, EMainMenu::RampUpdate, EMainMenu::BoostUpdate, EMainMenu::BonusUpdate, EMainMenu::GearChange, EMainMenu::JetpackChange,
};

// The member with this exact name (case-sensitive), if any.
constexpr std::optional<EMainMenu> EMainMenuFromName(std::string_view name) {
    for (EMainMenu member : kEMainMenuMembers) {
        if (ToString(member) == name) return member;
    }
    return std::nullopt;
}

}  // namespace Lumenfox::GUI::Assembly::Gameplay
