#pragma once

#include <functional>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "game/player/player_state.hpp"

namespace engine {
class World;
}

namespace Zephyrcraft {

class AdNetwork;

// The events of a play report, by the name each line's "event" bears.
inline constexpr std::array<std::string_view, 14> kReportEvents{
    "screen", "run_start", "launch", "fuel_end", "landing", "game_over", "collect",
    "coins",  "upgrade",   "unlock", "ad",       "offline", "analytics", "error"};

bool IsReportEvent(std::string_view name);

// A launch type as the report writes it: "Ok", "Awesome", "Epic", "Totally_Epic" ("None").
const char* LaunchTypeName(LaunchType type);

// The nearest double to the shortest decimal that reads back as value: a float written through
// it comes out as "0.1", not "0.10000000149011612", and reads back as the same float.
double ShortestFloat(float value);

// The report of a play session, one JSON object a line, each with "t" (engine time in seconds) and
// "event": while it lives it follows the play journal, the screens that open and close, the
// analytics events and (once followed) the ad network's notifications, and writes each as it
// happens, with the game's own values. The events are also kept by name, for scripts that wait
// for one (`until`). It hears PlayJournal (raised by the game at the start button, the launch,
// the fuel's end, the landing, the game over screen, coins, upgrades, unlocks and offline
// earnings), CanvasController::ScreenChanged (a view joins or leaves a controller's open
// screens), AnalyticsHandler::EventRecorded and the ad network's notifications. Each line is an
// ordered JSON object (its members in the order written), its floats through ShortestFloat.
class PlayReport {
public:
    // out may be null: the events are kept but not written.
    PlayReport(const engine::World& world, std::ostream* out);
    ~PlayReport();
    PlayReport(const PlayReport&) = delete;
    PlayReport& operator=(const PlayReport&) = delete;

    // Follows the network's shows, closes, rewards and failures; the network must outlive this.
    void FollowAds(AdNetwork& network);
    // A step that could not be done.
    void Error(const std::string& message);
    // Hears each error as it is written (a session's recording, to write it again on replay).
    std::function<void(const std::string&)> onError;

    // The events so far.
    std::size_t EventCount() const { return events_.size(); }
    std::string_view EventName(std::size_t index) const { return kReportEvents[events_[index]]; }
    // The index of the first event of that name at or after from, if there is one.
    std::optional<std::size_t> Find(std::string_view name, std::size_t from) const;

private:
    class Line;
    void Write(const Line& line);

    const engine::World& world_;
    std::ostream* out_;
    std::vector<std::uint8_t> events_;
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace Zephyrcraft
