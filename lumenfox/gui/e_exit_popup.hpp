#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the exit popup; each button object bears its member name.
enum class EExitPopup : int {
    YesButton = 0,
    NoButton = 1,
};

// The member name (the object name); empty for a value that names no member.
constexpr std::string_view ToString(EExitPopup value) {
    switch (value) {
        case EExitPopup::YesButton: return "YesButton";
        case EExitPopup::NoButton: return "NoButton";
    }
    return {};
}

// Every member, in value order.
inline constexpr std::array<EExitPopup, 2> kEExitPopupMembers{
    EExitPopup::YesButton, EExitPopup::NoButton,
};

// The member with this exact name (case-sensitive), if any.
constexpr std::optional<EExitPopup> EExitPopupFromName(std::string_view name) {
    for (EExitPopup member : kEExitPopupMembers) {
        if (ToString(member) == name) return member;
    }
    return std::nullopt;
}

}  // namespace Lumenfox::GUI::Assembly::Gameplay
