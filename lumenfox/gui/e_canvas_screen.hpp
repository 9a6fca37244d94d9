#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Lumenfox::GUI::Assembly::Gameplay {

// The screen identifiers: a screen, its view object and its name share the member name.
enum class ECanvasScreen : int {
    Settings = 0,
    Hud = 1,
    GameOver = 2,
    OfflineEarning = 3,
    MainMenu = 4,
    PersonalizeAd = 6,
    RateUs = 7,
    NoAdPopup = 8,
    ExitPopup = 9,
};

// The member name (the object name); empty for a value that names no member.
constexpr std::string_view ToString(ECanvasScreen value) {
    switch (value) {
        case ECanvasScreen::Settings: return "Settings";
        case ECanvasScreen::Hud: return "Hud";
        case ECanvasScreen::GameOver: return "GameOver";
        case ECanvasScreen::OfflineEarning: return "OfflineEarning";
        case ECanvasScreen::MainMenu: return "MainMenu";
        case ECanvasScreen::PersonalizeAd: return "PersonalizeAd";
        case ECanvasScreen::RateUs: return "RateUs";
        case ECanvasScreen::NoAdPopup: return "NoAdPopup";
        case ECanvasScreen::ExitPopup: return "ExitPopup";
    }
    return {};
}

// Every member, in value order.
inline constexpr std::array<ECanvasScreen, 9> kECanvasScreenMembers{
    ECanvasScreen::Settings, ECanvasScreen::Hud, ECanvasScreen::GameOver, ECanvasScreen::OfflineEarning, ECanvasScreen::MainMenu, ECanvasScreen::PersonalizeAd, ECanvasScreen::RateUs, ECanvasScreen::NoAdPopup, ECanvasScreen::ExitPopup,
};

// The member with this exact name (case-sensitive), if any.
constexpr std::optional<ECanvasScreen> ECanvasScreenFromName(std::string_view name) {
    for (ECanvasScreen member : kECanvasScreenMembers) {
        if (ToString(member) == name) return member;
    }
    return std::nullopt;
}

}  // namespace Lumenfox::GUI::Assembly::Gameplay
