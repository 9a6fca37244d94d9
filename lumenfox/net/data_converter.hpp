#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/json_text.hpp"
#include "lumenfox/utils/reflectable.hpp"

namespace Lumenfox {

namespace detail {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSharedOrUnique : std::false_type {};
template <class T> struct IsSharedOrUnique<std::shared_ptr<T>> : std::true_type {};
template <class T, class D> struct IsSharedOrUnique<std::unique_ptr<T, D>> : std::true_type {};
template <class T> struct IsWeak : std::false_type {};
template <class T> struct IsWeak<std::weak_ptr<T>> : std::true_type {};

template <class T>
concept TextLike = std::is_convertible_v<const T&, std::string_view>;
template <class T>
concept MapLike = requires { typename T::key_type; typename T::mapped_type; } && std::ranges::range<T>;
template <class T>
concept Sequence = std::ranges::range<T> && !TextLike<T> && !MapLike<T> && !std::is_same_v<T, nlohmann::json> &&
                   !std::is_same_v<T, nlohmann::ordered_json>;

inline std::string Demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : type.name();
    // Namespaces with dots, as type tags are usually written.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "::") == 0) {
            out += '.';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The "$type" tag of a type: its own typeName() when it has one, else its qualified name;
// collections are named after what they hold.
template <class T>
std::string TypeName() {
    if constexpr (requires { T::typeName(); }) return std::string(T::typeName());
    else if constexpr (IsOptional<T>::value) return TypeName<typename T::value_type>();
    else if constexpr (IsSharedOrUnique<T>::value || IsWeak<T>::value) return TypeName<typename T::element_type>();
    else if constexpr (std::is_pointer_v<T>) return TypeName<std::remove_cv_t<std::remove_pointer_t<T>>>();
    else if constexpr (MapLike<T>) return "Dictionary<" + TypeName<typename T::key_type>() + ", " + TypeName<typename T::mapped_type>() + ">";
    else if constexpr (Sequence<T>) return "List<" + TypeName<std::ranges::range_value_t<T>>() + ">";
    else if constexpr (TextLike<T>) return "String";
    else return Demangled(typeid(T));
}

// Objects being written, outermost first: a pointer back to one of them is a loop.
using WriteStack = std::vector<const void*>;

template <class V>
std::optional<nlohmann::ordered_json> ToJson(const V& value, WriteStack& stack);

template <class P>
std::optional<nlohmann::ordered_json> PointeeToJson(const P* pointee, WriteStack& stack) {
    if (!pointee) return nlohmann::ordered_json(nullptr);
    for (const void* open : stack) {
        if (open == static_cast<const void*>(pointee)) return std::nullopt;  // a loop: the member is left out
    }
    return ToJson(*pointee, stack);
}

template <class V>
std::optional<nlohmann::ordered_json> ToJson(const V& value, WriteStack& stack) {
    using T = std::remove_cvref_t<V>;
    using Json = nlohmann::ordered_json;
    if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, nlohmann::json>) {
        return Json::parse(value.dump());
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (TextLike<T>) {
        return Json(std::string(std::string_view(value)));
    } else if constexpr (IsOptional<T>::value) {
        if (!value) return Json(nullptr);
        return ToJson(*value, stack);
    } else if constexpr (IsSharedOrUnique<T>::value) {
        return PointeeToJson(value.get(), stack);
    } else if constexpr (IsWeak<T>::value) {
        auto locked = value.lock();
        return PointeeToJson(locked.get(), stack);
    } else if constexpr (std::is_pointer_v<T>) {
        return PointeeToJson(value, stack);
    } else if constexpr (Utils::Reflectable<T>) {
        stack.push_back(&value);
        Json out = Json::object();
        out["$type"] = TypeName<T>();
        Utils::ForEachField<T>([&](const auto& field) {
            if (auto member = ToJson(value.*(field.member), stack)) out[std::string(field.name)] = std::move(*member);
        });
        stack.pop_back();
        return out;
    } else if constexpr (MapLike<T>) {
        Json out = Json::object();
        out["$type"] = TypeName<T>();
        for (const auto& [key, item] : value) {
            std::string name;
            if constexpr (TextLike<typename T::key_type>) name = std::string(std::string_view(key));
            else name = Json(key).dump();
            if (auto member = ToJson(item, stack)) out[name] = std::move(*member);
        }
        return out;
    } else if constexpr (Sequence<T>) {
        Json values = Json::array();
        for (const auto& item : value) {
            if (auto element = ToJson(item, stack)) values.push_back(std::move(*element));
        }
        return Json{{"$type", TypeName<T>()}, {"$values", std::move(values)}};
    } else {
        return Json(value);
    }
}

// Type tags in the input are dropped (the requested type decides what is made); tagged
// collections are read as their values.
inline void StripTypeTags(nlohmann::json& value) {
    if (value.is_object()) {
        if (value.contains("$values") && value.contains("$type")) {
            nlohmann::json values = std::move(value["$values"]);
            value = std::move(values);
            StripTypeTags(value);
            return;
        }
        value.erase("$type");
        for (auto& [key, item] : value.items()) {
            (void)key;
            StripTypeTags(item);
        }
    } else if (value.is_array()) {
        for (auto& item : value) StripTypeTags(item);
    }
}

}  // namespace detail

// The JSON conversion of the REST and socket clients: compact text, every object and collection
// tagged with a "$type" member, members pointing back into an object being written left out, the
// characters < > & ' escaped in strings. Reading ignores the input's type tags and matches member
// names without regard to case when no member has a field's exact name (MemberNamesIgnoringCase,
// for the converter's reading only: other reflectable reading stays exact). Collections are
// written as "$values" beside their tag.
class DataConverter {
public:
    template <class T>
    static std::string SerializeObject(const T& obj) {
        detail::WriteStack stack;
        auto json = detail::ToJson(obj, stack);
        return engine::WriteJson(json ? *json : nlohmann::ordered_json(nullptr), true);
    }

    // Throws engine::JsonParseError for text that is not JSON and nlohmann::json::exception for
    // JSON that does not fit T. "null" and empty text give a default T.
    template <class T>
    static T DeserializeObject(std::string_view json) {
        if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) return T{};
        nlohmann::json value = engine::ParseJson(json);
        detail::StripTypeTags(value);
        if (value.is_null()) return T{};
        Utils::MemberNamesIgnoringCase ignoringCase;
        return value.get<T>();
    }

    // Reads JSON that may be absent: nothing for empty text, "null", bad JSON or JSON of another shape.
    template <class T>
    static std::optional<T> TryDeserializeObject(std::string_view json) {
        try {
            if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
            nlohmann::json value = engine::ParseJson(json);
            detail::StripTypeTags(value);
            if (value.is_null()) return std::nullopt;
            Utils::MemberNamesIgnoringCase ignoringCase;
            return value.get<T>();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    template <class T>
    static T DeserializeAnonymousType(std::string_view json, const T& /*example*/) {
        return DeserializeObject<T>(json);
    }
};

}  // namespace Lumenfox
