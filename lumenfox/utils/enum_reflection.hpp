#pragma once

// Names of enumeration members, declared once beside the enumeration:
//
//     enum class EColor { Red = 0, Green = 1 };
//     LUMENFOX_ENUM(EColor, Red, Green)
//
// The macro goes in the enumeration's own namespace (found by argument-dependent lookup) and lists
// every member, in any order. EnumInfo<E>() then gives the members with their names.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace Lumenfox::Utils {

// One member of an enumeration and its name.
template <class E>
struct EnumMember {
    E value;
    std::string_view name;
};

namespace detail {

constexpr bool IsNameSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Splits the macro's stringised member list ("A, B, C") into names.
template <class E, std::size_t N>
constexpr std::array<EnumMember<E>, N> MakeEnumMembers(std::string_view list, const std::array<E, N>& values) {
    std::array<EnumMember<E>, N> out{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::size_t b = start, e = end;
        while (b < e && IsNameSpace(list[b])) ++b;
        while (e > b && IsNameSpace(list[e - 1])) --e;
        out[i] = {values[i], list.substr(b, e - b)};
        start = end + 1;
    }
    return out;
}

}  // namespace detail

// Whether the enumeration declared its members with LUMENFOX_ENUM.
template <class E>
concept ReflectableEnum = std::is_enum_v<E> && requires(E e) { LumenfoxEnumMembers(e); };

// Every member of the enumeration with its name, in the declared order.
template <ReflectableEnum E>
constexpr auto EnumInfo() {
    return LumenfoxEnumMembers(E{});
}

// The member's name; empty for a value that names no member.
template <ReflectableEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& m : EnumInfo<E>()) {
        if (m.value == value) return m.name;
    }
    return {};
}

// The member with exactly this name (case-sensitive), if any.
template <ReflectableEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& m : EnumInfo<E>()) {
        if (m.name == name) return m.value;
    }
    return std::nullopt;
}

}  // namespace Lumenfox::Utils

// Declares the members of an enumeration (see the top of this header).
#define LUMENFOX_ENUM(EnumType, ...)                                                                   \
    [[maybe_unused]] constexpr auto LumenfoxEnumMembers(EnumType) {                                    \
        using enum EnumType;                                                                           \
        return ::Lumenfox::Utils::detail::MakeEnumMembers(#__VA_ARGS__, std::to_array<EnumType>({__VA_ARGS__})); \
    }
