#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the rate-us popup; each button object bears its member name.
enum class ERateUs : int {
    YesButton = 0,
    NoButton = 1,
};

// The member name (the object name); empty for a value that names no member.
constexpr std::string_view ToString(ERateUs value) {
    switch (value) {
        case ERateUs::YesButton: return "YesButton";
        case ERateUs::NoButton: return "NoButton";
    }
    return {};
}

// Every member, in value order.
inline constexpr std::array<ERateUs, 2> kERateUsMembers{
    ERateUs::YesButton, ERateUs::NoButton,
};

// The member with this exact name (case-sensitive), if any.
constexpr std::optional<ERateUs> ERateUsFromName(std::string_view name) {
    for (ERateUs member : kERateUsMembers) {
        if (ToString(member) == name) return member;
    }
    return std::nullopt;
}

}  // namespace Lumenfox::GUI::Assembly::Gameplay
