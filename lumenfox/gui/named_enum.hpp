#pragma once

#include <array>
#include <optional>
#include <string_view>

// Declares, from one list, an enumeration whose member names are also names in the scene (a
// screen's object, a button's object). LIST(X) calls X(Member, value) once per member, in value
// order. The declaration gives:
//   enum class Name : int { Member = value, ... };
//   ToString(Name)            the member name; empty for a value that names no member
//   kNameMembers              every member, in value order
//   NameFromName(text)        the member with this exact name (case-sensitive), if any
#define LUMENFOX_NAMED_ENUM(Name, LIST)                                                       \
    enum class Name : int { LIST(LUMENFOX_NAMED_ENUM_DECLARE) };                              \
    constexpr std::string_view ToString(Name value) {                                         \
        using enum Name;                                                                      \
        switch (value) { LIST(LUMENFOX_NAMED_ENUM_CASE) }                                     \
        return {};                                                                            \
    }                                                                                         \
    inline constexpr auto k##Name##Members = [] {                                             \
        using enum Name;                                                                      \
        return std::array{LIST(LUMENFOX_NAMED_ENUM_LIST)};                                    \
    }();                                                                                      \
    constexpr std::optional<Name> Name##FromName(std::string_view name) {                     \
        for (Name member : k##Name##Members) {                                                \
            if (ToString(member) == name) return member;                                      \
        }                                                                                     \
        return std::nullopt;                                                                  \
    }

#define LUMENFOX_NAMED_ENUM_DECLARE(member, value) member = value,
#define LUMENFOX_NAMED_ENUM_CASE(member, value) \
    case member:                                \
        return #member;
#define LUMENFOX_NAMED_ENUM_LIST(member, value) member,
