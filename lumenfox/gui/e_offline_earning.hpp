#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the offline earning screen; each button object bears its member name.
enum class EOfflineEarning : int {
    DoubleButton = 0,
    CollectButton = 1,
};

// The member name (the object name); empty for a value that names no member.
constexpr std::string_view ToString(EOfflineEarning value) {
    switch (value) {
        case EOfflineEarning::DoubleButton: return "DoubleButton";
        case EOfflineEarning::CollectButton: return "CollectButton";
    }
    return {};
}

// Every member, in value order.
inline constexpr std::array<EOfflineEarning, 2> kEOfflineEarningMembers{
    EOfflineEarning::DoubleButton, EOfflineEarning::CollectButton,
};

// The member with this exact name (case-sensitive), if any.
constexpr std::optional<EOfflineEarning> EOfflineEarningFromName(std::string_view name) {
    for (EOfflineEarning member : kEOfflineEarningMembers) {
        if (ToString(member) == name) return member;
    }
    return std::nullopt;
}

}  // namespace Lumenfox::GUI::Assembly::Gameplay
