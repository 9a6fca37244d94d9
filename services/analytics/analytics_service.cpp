/*
 * Turns an AnalyticsValue into the three forms stored for a parameter: type name, number and text.
 */
#include "services/analytics/analytics_service.hpp"

#include <charconv>

namespace Zephyrcraft {

const char* TypeName(const AnalyticsValue& value) {
    // Indexed by variant position, so the order must match the alternatives of AnalyticsValue.
    static constexpr const char* kNames[] = {"int", "float", "double", "text"};
    return kNames[value.index()];
}

double NumericValue(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> double {
            // Text is not parsed: even "12" gives 0.
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) return 0.0;
            else return static_cast<double>(v);
        },
        value);
}

std::string ValueText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                char buffer[64];
                // No terminator is written, so result.ptr marks the end. A float keeps its own
                // precision: 0.1f gives "0.1".
                auto result = std::to_chars(buffer, buffer + sizeof buffer, v);  // shortest exact form
                return std::string(buffer, result.ptr);
            }
        },
        value);
}

}  // namespace Zephyrcraft
