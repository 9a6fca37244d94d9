#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lumenfox/utils/enum_reflection.hpp"

namespace Lumenfox::Utils {

// Enumerations by member name, for enumerations declared with LUMENFOX_ENUM. Names match
// exactly (case-sensitive).
class EnumExtensions {
public:
    // The member named valueToParse, or the default (zero) value when there is none.
    template <ReflectableEnum T>
    static T Parse(T /*theEnum*/, std::string_view valueToParse) {
        return EnumFromName<T>(valueToParse).value_or(T{});
    }
    // True with the member named valueToParse; false with the default (zero) value otherwise.
    template <ReflectableEnum T>
    static bool TryParse(T /*theEnum*/, std::string_view valueToParse, T& returnValue) {
        auto found = EnumFromName<T>(valueToParse);
        returnValue = found.value_or(T{});
        return found.has_value();
    }
    // The member names in declared order.
    template <ReflectableEnum T>
    static std::vector<std::string> GetListOfEnums() {
        std::vector<std::string> names;
        for (const auto& m : EnumInfo<T>()) names.emplace_back(m.name);
        return names;
    }
    // The member named value; std::invalid_argument for a name the enumeration does not define.
    template <ReflectableEnum T>
    static T EnumFromString(std::string_view value) {
        if (auto found = EnumFromName<T>(value)) return *found;
        throw std::invalid_argument("\"" + std::string(value) + "\" names no member of the enumeration");
    }
};

}  // namespace Lumenfox::Utils
