/*
 * Translates dependency statuses to names and back through one shared table, so a name produced by
 * one direction is understood by the other. Both directions scan it from the start, and names must
 * match exactly, including case.
 */
#include "services/cloud/cloud_messaging.hpp"

#include <array>
#include <utility>

namespace Zephyrcraft {

namespace {
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};
}  // namespace

std::string_view ToString(DependencyStatus status) {
    for (const auto& [value, name] : kNames)
        if (value == status) return name;
    // Reached only by a value outside the enumerators, such as one made by a cast, since the table
    // covers them all.
    return "UnavailableOther";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    for (const auto& [value, known] : kNames)
        if (known == name) return value;
    return std::nullopt;
}

}  // namespace Zephyrcraft
