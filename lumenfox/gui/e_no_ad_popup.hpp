#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the no-video popup; each button object bears its member name.
enum class ENoAdPopup : int {
    OkButton = 0,
};

// The member name (the object name); empty for a value that names no member.
constexpr std::string_view ToString(ENoAdPopup value) {
    switch (value) {
        case ENoAdPopup::OkButton: return "OkButton";
    }
    return {};
}

// Every member, in value order.
inline constexpr std::array<ENoAdPopup, 1> kENoAdPopupMembers{
    ENoAdPopup::OkButton,
};

// The member with this exact name (case-sensitive), if any.
constexpr std::optional<ENoAdPopup> ENoAdPopupFromName(std::string_view name) {
    for (ENoAdPopup member : kENoAdPopupMembers) {
        if (ToString(member) == name) return member;
    }
    return std::nullopt;
}

}  // namespace Lumenfox::GUI::Assembly::Gameplay
