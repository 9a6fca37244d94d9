#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zephyrcraft {

// The saved form of a local moment: a signed 64-bit number whose low 62 bits hold the instant's
// UTC time in 100-nanosecond ticks since 0001-01-01 00:00 and whose top bit marks a local time.
// The saved text is that number in decimal. Reading it back gives the same instant whatever the
// UTC offset is now, so a change of time zone between saving and reading does not disturb the time
// that has passed.
struct PackedDateTime {
    using Instant = std::chrono::system_clock::time_point;

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    // Ticks of 9999-12-31 23:59:59.9999999, the last moment the form holds.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    static constexpr std::uint64_t kLocalFlag = 0x8000'0000'0000'0000ull;
    static constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;

    // The packed number of an instant, marked local.
    static std::int64_t Pack(Instant instant);
    // The instant a packed number holds; nullopt when its ticks lie outside the years 1 to 9999
    // or outside the range an Instant holds (about 1678 to 2262).
    static std::optional<Instant> Unpack(std::int64_t packed);

    // The decimal text of Pack(instant).
    static std::string ToText(Instant instant);
    // The instant of a saved text; nullopt for a text that is not a whole decimal number or holds
    // no valid moment.
    static std::optional<Instant> FromText(std::string_view text);

    // A readable local date and time for log lines: "2026-12-24 20:10:05" at the given offset.
    static std::string Readable(Instant instant, std::chrono::seconds utcOffset);
};

}  // namespace Zephyrcraft
