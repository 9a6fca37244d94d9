#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the personalised-ads consent popup; each button object bears its member name.
enum class EPersonalizeAd : int {
    YesButton = 0,
    NoButton = 1,
    LearnMoreButton = 2,
};

// The member name (the object name); empty for a value that names no member.
constexpr std::string_view ToString(EPersonalizeAd value) {
    switch (value) {
        case EPersonalizeAd::YesButton: return "YesButton";
        case EPersonalizeAd::NoButton: return "NoButton";
        case EPersonalizeAd::LearnMoreButton: return "LearnMoreButton";
    }
    return {};
}

// Every member, in value order.
inline constexpr std::array<EPersonalizeAd, 3> kEPersonalizeAdMembers{
    EPersonalizeAd::YesButton, EPersonalizeAd::NoButton, EPersonalizeAd::LearnMoreButton,
};

// The member with this exact name (case-sensitive), if any.
constexpr std::optional<EPersonalizeAd> EPersonalizeAdFromName(std::string_view name) {
    for (EPersonalizeAd member : kEPersonalizeAdMembers) {
        if (ToString(member) == name) return member;
    }
    return std::nullopt;
}

}  // namespace Lumenfox::GUI::Assembly::Gameplay
