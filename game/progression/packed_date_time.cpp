#include "game/progression/packed_date_time.hpp"

#include <charconv>
#include <ctime>

namespace Zephyrcraft {

std::int64_t PackedDateTime::Pack(Instant instant) {
    using namespace std::chrono;
    // Whole ticks; the system clock counts nanoseconds here, a tick is 100 of them.
    std::int64_t ticks = duration_cast<duration<std::int64_t, std::ratio<1, kTicksPerSecond>>>(instant.time_since_epoch())
                             .count() +
                         kUnixEpochTicks;
    if (ticks < 0) ticks = 0;
    if (ticks > kMaxTicks) ticks = kMaxTicks;
    // The flag is the sign bit, so the saved text is a negative number. 1970-01-01 00:00 UTC packs
    // to -8602016068854775808, and Unpack masks that back to kUnixEpochTicks.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | kLocalFlag);
}

std::optional<PackedDateTime::Instant> PackedDateTime::Unpack(std::int64_t packed) {
    using namespace std::chrono;
    std::int64_t ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(packed) & kTicksMask);
    if (ticks > kMaxTicks) return std::nullopt;
    using Ticks = duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
    // The instant counts finer than ticks (nanoseconds: about the years 1678 to 2262), so a tick
    // count outside its range is refused before it is converted; the conversion would overflow.
    constexpr std::int64_t kLatest = duration_cast<Ticks>(Instant::duration::max()).count();
    constexpr std::int64_t kEarliest = duration_cast<Ticks>(Instant::duration::min()).count();
    const std::int64_t sinceEpoch = ticks - kUnixEpochTicks;  // both in [0, kMaxTicks]: no overflow
    if (sinceEpoch > kLatest || sinceEpoch < kEarliest) return std::nullopt;
    return Instant(duration_cast<Instant::duration>(Ticks(sinceEpoch)));
}

std::string PackedDateTime::ToText(Instant instant) { return std::to_string(Pack(instant)); }

std::optional<PackedDateTime::Instant> PackedDateTime::FromText(std::string_view text) {
    std::int64_t packed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), packed);
    // The whole text must be consumed: "12x" stops at the x and is refused, as is a leading space.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return Unpack(packed);
}

std::string PackedDateTime::Readable(Instant instant, std::chrono::seconds utcOffset) {
    // The offset is added by hand and gmtime_r then splits the sum, so the machine's own time zone
    // setting plays no part.
    std::time_t local = std::chrono::system_clock::to_time_t(instant) + static_cast<std::time_t>(utcOffset.count());
    std::tm parts{};
    gmtime_r(&local, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
    return buffer;
}

}  // namespace Zephyrcraft
