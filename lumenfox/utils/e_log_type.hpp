#pragma once

#include <string_view>

#include "lumenfox/utils/enum_reflection.hpp"

namespace Lumenfox::Utils {

// The category a library log line is tagged with; its member name is the tag.
enum class ELogType : int {
    Assert = 0,
    Error = 1,
    Exception = 2,
    Warning = 3,
    System = 4,
    Log = 5,
    AI = 6,
    Audio = 7,
    Content = 8,
    Logic = 9,
    GUI = 10,
    Input = 11,
    Network = 12,
    Physics = 13,
};
LUMENFOX_ENUM(ELogType, Assert, Error, Exception, Warning, System, Log, AI, Audio, Content, Logic, GUI, Input, Network,
              Physics)

// The member name ("Network"); empty for a value that names no member.
constexpr std::string_view ToString(ELogType value) { return EnumName(value); }

}  // namespace Lumenfox::Utils
