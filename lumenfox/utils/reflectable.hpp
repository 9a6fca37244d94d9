#pragma once

// Reflectable data: a type lists its fields once, and gets JSON writing and reading (through
// nlohmann-json) and property copying from that one list.
//
//     struct Player {
//         std::string name;
//         int level = 1;
//         std::optional<std::string> guild;
//         static constexpr auto fields() {
//             return std::make_tuple(Lumenfox::Utils::Field("name", &Player::name),
//                                    Lumenfox::Utils::Field("level", &Player::level),
//                                    Lumenfox::Utils::Field("guild", &Player::guild));
//         }
//     };
//
// `nlohmann::json j = player;` writes one member per field, named as listed; with
// `nlohmann::ordered_json` the members keep the listed order. `j.get<Player>()` reads them back.
// Reading is lenient where a peer may be: a member that is missing or null leaves the field as it
// was (inside a MemberNamesIgnoringCase scope a member named so without regard to case serves
// when none has the exact name); a member of the wrong kind raises nlohmann::json::type_error. Field values may be anything
// nlohmann-json converts, other reflectable types included. A field whose member is const is
// written but never read or copied. An optional, shared_ptr or unique_ptr field is written as its
// value or null, and read back into a new value.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace Lumenfox::Utils {

// One field of a reflectable type: its name in JSON and the member it names.
template <class Class, class Member>
struct Field {
    using ClassType = Class;
    using MemberType = Member;

    constexpr Field(std::string_view fieldName, Member Class::*memberPointer) : name(fieldName), member(memberPointer) {}

    std::string_view name;
    Member Class::*member;
    // Whether the field can be written (reading back, copying).
    static constexpr bool kWritable = !std::is_const_v<Member>;
};

// A type that lists its fields with a static fields() returning a tuple of Field.
template <class T>
concept Reflectable = requires { T::fields(); } && (std::tuple_size_v<decltype(T::fields())> >= 0);

// Calls f(field) for every field of T, in the listed order.
template <Reflectable T, class F>
constexpr void ForEachField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, T::fields());
}

// Whether a value counts as empty for CopyValues: an optional without a value, a null pointer or
// an empty function. Every other value (an empty text included) is a value.
template <class V>
bool IsEmptyValue(const V& value) {
    if constexpr (requires { value.has_value(); }) {
        return !value.has_value();
    } else if constexpr (std::is_pointer_v<V> || std::is_null_pointer_v<V>) {
        return value == nullptr;
    } else if constexpr (requires { static_cast<bool>(value); value == nullptr; }) {
        return value == nullptr;  // smart pointers, std::function
    } else {
        return false;
    }
}

// Writes every field of source that is not empty into target.
template <Reflectable T>
void CopyFields(T& target, const T& source) {
    ForEachField<T>([&](const auto& field) {
        using FieldType = std::remove_cvref_t<decltype(field)>;
        if constexpr (FieldType::kWritable) {
            const auto& value = source.*(field.member);
            if (!IsEmptyValue(value)) target.*(field.member) = value;
        }
    });
}

namespace detail {

inline thread_local int membersIgnoringCase = 0;

inline bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace detail

// While one lives, reading on this thread takes a member whose name matches a field's without
// regard to case when none matches it exactly (a peer writing "status" for "Status").
class MemberNamesIgnoringCase {
public:
    MemberNamesIgnoringCase() { ++detail::membersIgnoringCase; }
    ~MemberNamesIgnoringCase() { --detail::membersIgnoringCase; }
    MemberNamesIgnoringCase(const MemberNamesIgnoringCase&) = delete;
    MemberNamesIgnoringCase& operator=(const MemberNamesIgnoringCase&) = delete;
};

namespace detail {

// Shared and unique pointers: written as the value they point to, or null.
template <class V>
concept IsSmartPointer = requires(const V& v) {
    typename V::element_type;
    v.get();
    static_cast<bool>(v);
} && !std::is_array_v<typename V::element_type>;

template <class BasicJson, class V>
void WriteMember(BasicJson& j, std::string_view name, const V& value) {
    auto& slot = j[std::string(name)];
    if constexpr (requires { value.has_value(); *value; }) {
        if (value.has_value()) slot = *value;
        else slot = nullptr;
    } else if constexpr (IsSmartPointer<V>) {
        if (value) slot = *value;
        else slot = nullptr;
    } else {
        slot = value;
    }
}

template <class BasicJson, class V>
void ReadMember(const BasicJson& j, std::string_view name, V& value) {
    auto it = j.find(std::string(name));
    if (it == j.end() && membersIgnoringCase > 0) {
        for (auto candidate = j.begin(); candidate != j.end(); ++candidate) {
            if (SameNameIgnoringCase(candidate.key(), name)) {
                it = candidate;
                break;
            }
        }
    }
    if (it == j.end() || it->is_null()) return;
    if constexpr (requires { value.has_value(); value.emplace(); *value; }) {
        value.emplace(it->template get<typename V::value_type>());
    } else if constexpr (IsSmartPointer<V>) {
        value = V(new typename V::element_type(it->template get<typename V::element_type>()));
    } else {
        it->get_to(value);
    }
}

}  // namespace detail

}  // namespace Lumenfox::Utils

// Every reflectable type converts to and from nlohmann-json values of any kind (json, ordered_json).
template <class T>
struct nlohmann::adl_serializer<T, std::enable_if_t<Lumenfox::Utils::Reflectable<T>>> {
    template <class BasicJson>
    static void to_json(BasicJson& j, const T& value) {
        j = BasicJson::object();
        Lumenfox::Utils::ForEachField<T>(
            [&](const auto& field) { Lumenfox::Utils::detail::WriteMember(j, field.name, value.*(field.member)); });
    }

    template <class BasicJson>
    static void from_json(const BasicJson& j, T& value) {
        if (!j.is_object())
            throw nlohmann::detail::type_error::create(302, std::string("type must be object, but is ") + j.type_name(), &j);
        Lumenfox::Utils::ForEachField<T>([&](const auto& field) {
            using FieldType = std::remove_cvref_t<decltype(field)>;
            if constexpr (FieldType::kWritable) Lumenfox::Utils::detail::ReadMember(j, field.name, value.*(field.member));
        });
    }
};
