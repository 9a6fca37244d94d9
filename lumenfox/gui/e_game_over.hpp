#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Lumenfox::GUI::Assembly::Gameplay {

// The buttons of the game over screen; each button object bears its member name.
enum class EGameOver : int {
    DoubleButton = 0,
    CollectButton = 1,
};

// The member name (the object name); empty for a value that names no member.
constexpr std::string_view ToString(EGameOver value) {
    switch (value) {
        case EGameOver::DoubleButton: return "DoubleButton";
        case EGameOver::CollectButton: return "CollectButton";
    }
    return {};
}

// Every member, in value order.
inline constexpr std::array<EGameOver, 2> kEGameOverMembers{
    EGameOver::DoubleButton, EGameOver::CollectButton,
};

// The member with this exact name (case-sensitive), if any.
constexpr std::optional<EGameOver> EGameOverFromName(std::string_view name) {
    for (EGameOver member : kEGameOverMembers) {
        if (ToString(member) == name) return member;
    }
    return std::nullopt;
}

}  // namespace Lumenfox::GUI::Assembly::Gameplay
