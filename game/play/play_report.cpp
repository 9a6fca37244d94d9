/*
 * Turns what happens in the game into a log with one JSON object a line. The constructor
 * subscribes to the journal, the screens and the analytics, and FollowAds adds an ad network's
 * events; each handler builds a Line stamped with the world's time and passes it to Write. Write
 * keeps the event's kind in events_ and sends the text to the stream, if there is one. Find
 * searches those kinds, so it works with no stream too.
 */
#include "game/play/play_report.hpp"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <system_error>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/foundation/play_journal.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "services/ads/ad_network.hpp"
#include "services/analytics/analytics_handler.hpp"

namespace Zephyrcraft {

namespace {

using Json = nlohmann::ordered_json;

// The kind is the name's index in kReportEvents. An unknown name gives the table's size, which
// IsReportEvent tests for, so the table must stay below 256 entries for the cast to keep that
// value distinct.
std::uint8_t KindOf(std::string_view event) {
    const auto at = std::find(kReportEvents.begin(), kReportEvents.end(), event);
    return static_cast<std::uint8_t>(at - kReportEvents.begin());
}

// A float widened directly to double would print its rounding error: 0.1f would come out as
// 0.10000000149011612, not 0.1.
Json Number(float value) { return ShortestFloat(value); }

Json Vector(const engine::Vector3& v) { return Json::array({Number(v.x), Number(v.y), Number(v.z)}); }

}  // namespace

// The switch has no default label, so a compiler can warn of an enumerator left out; None and
// values outside the enum both end at "None".
const char* LaunchTypeName(LaunchType type) {
    switch (type) {
        case LaunchType::Totally_Epic: return "Totally_Epic";
        case LaunchType::Epic: return "Epic";
        case LaunchType::Awesome: return "Awesome";
        case LaunchType::Ok: return "Ok";
        case LaunchType::None: break;
    }
    return "None";
}

namespace {

// The lambda names Json as its return type because std::visit needs the same type from every
// alternative. Only floats need the detour through Number.
Json Value(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>)
                return Number(v);
            else
                return v;
        },
        value);
}

}  // namespace

bool IsReportEvent(std::string_view name) { return KindOf(name) < kReportEvents.size(); }

// Writes the fewest digits that identify the float, then reads them as a double: 0.1f becomes
// "0.1", then the double 0.1, which casts back to the same float. A NaN never equals itself, so it
// takes the fallback.
double ShortestFloat(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    const auto read = std::from_chars(text, written.ptr, shortest);
    // The decimal read as a double and then as a float is the float in every case but a decimal
    // lying next to a rounding midpoint; the exact double of the float always reads back.
    if (written.ec != std::errc() || read.ec != std::errc() || static_cast<float>(shortest) != value)
        return static_cast<double>(value);
    return shortest;
}

// One line of the report being filled in.
class PlayReport::Line {
public:
    Line(double t, std::string_view event) : kind(KindOf(event)) {
        json["t"] = t;
        json["event"] = event;
    }
    // Returns the line itself so that fields can be chained. The JSON type is the ordered one, so
    // fields print in the order of the calls, after "t" and "event"; a repeated field overwrites
    // its earlier value.
    Line& operator()(const char* field, Json value) {
        json[field] = std::move(value);
        return *this;
    }

    std::uint8_t kind;
    Json json;
};

// The handlers copy the two helper lambdas, which outlive the constructor that way, but these hold
// this: the report must stay at its address while subscribed. The time is read when an event
// arrives, not when the handler is made.
PlayReport::PlayReport(const engine::World& world, std::ostream* out) : world_(world), out_(out) {
    const auto line = [this](std::string_view event) { return Line(world_.time().timeAsDouble(), event); };
    const auto write = [this](const Line& l) { Write(l); };
    subscriptions_.push_back(Lumenfox::GUI::CanvasController::ScreenChanged.Subscribe(
        [=](Lumenfox::CanvasView& view, bool open) { write(line("screen")("name", view.gameObject().Name())("open", open)); }));
    subscriptions_.push_back(PlayJournal::RunStarted.Subscribe([=] { write(line("run_start")); }));
    subscriptions_.push_back(PlayJournal::Launched.Subscribe([=](const LaunchFigures& f) {
        write(line("launch")("launch_type", LaunchTypeName(f.launchType))("start", Vector(f.start))("target", Vector(f.target))(
            "push", Number(f.push))("angle_deg", Number(f.angleDeg))("gravity", Number(f.gravity))(
            "velocity", Vector(f.velocity))("boost_power", Number(f.boostPower))("fuel_time", Number(f.fuelTime)));
    }));
    subscriptions_.push_back(
        PlayJournal::FuelEnded.Subscribe([=](float used) { write(line("fuel_end")("fuel_used", Number(used))); }));
    subscriptions_.push_back(PlayJournal::Landed.Subscribe([=](float z) { write(line("landing")("z", Number(z))); }));
    subscriptions_.push_back(PlayJournal::GameOver.Subscribe([=](const GameOverFigures& f) {
        write(line("game_over")("score", Number(f.score))("is_best", f.isBest)("best", Number(f.best))(
            "bonus_per_distance", Number(f.bonusPerDistance))("distance", f.distance)("bonus", f.bonus)(
            "default_reward", f.defaultReward)("multiplier", f.multiplier)("multiplied_reward", f.multipliedReward)(
            "can_show_interstitial", f.canShowInterstitial));
    }));
    subscriptions_.push_back(PlayJournal::Collected.Subscribe([=](const CollectFigures& f) {
        write(line("collect")("kind", f.kind == CollectKind::Multiplied ? "multiplied" : "default")("amount", f.amount)(
            "interstitial", f.interstitial));
    }));
    subscriptions_.push_back(
        PlayJournal::CoinsChanged.Subscribe([=](std::int32_t total) { write(line("coins")("total", total)); }));
    subscriptions_.push_back(PlayJournal::Upgraded.Subscribe([=](const UpgradeFigures& f) {
        write(line("upgrade")("track", f.track)("level", f.level)("price", f.price)("by_video", f.byVideo));
    }));
    subscriptions_.push_back(PlayJournal::Unlocked.Subscribe([=](UnlockKind kind, std::int32_t index) {
        write(line("unlock")("kind", kind == UnlockKind::Gear ? "gear" : "jetpack")("index", index));
    }));
    subscriptions_.push_back(PlayJournal::OfflinePaid.Subscribe([=](std::int64_t minutes, std::int32_t reward) {
        write(line("offline")("minutes", minutes)("reward", reward));
    }));
    // Only the first parameter's value is written, without its name. An event with no parameters
    // gets no "value" field at all, which is why the line is built in steps here.
    subscriptions_.push_back(AnalyticsHandler::EventRecorded.Subscribe(
        [=](const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
            Line l = line("analytics")("name", name);
            if (!parameters.empty()) l("value", Value(parameters.front().value));
            write(l);
        }));
}

PlayReport::~PlayReport() = default;

// Adds to the subscriptions and drops none, so following the same network twice would write its
// events twice.
void PlayReport::FollowAds(AdNetwork& network) {
    AdNetworkEvents& ads = network.events();
    // The handler keeps the two pointers, not copies of the text, so callers must pass strings
    // that last, such as literals.
    const auto on = [this](engine::Event<>& event, const char* format, const char* what) {
        subscriptions_.push_back(event.Subscribe([this, format, what] {
            Line l(world_.time().timeAsDouble(), "ad");
            Write(l("format", format)("what", what));
        }));
    };
    // For events that carry an error: the line says only "failed" and leaves the error's details
    // out.
    const auto failed = [this](engine::Event<const AdError&>& event, const char* format) {
        subscriptions_.push_back(event.Subscribe([this, format](const AdError&) {
            Line l(world_.time().timeAsDouble(), "ad");
            Write(l("format", format)("what", "failed"));
        }));
    };
    on(ads.interstitialOpened, "interstitial", "shown");
    on(ads.interstitialClosed, "interstitial", "closed");
    failed(ads.interstitialShowFailed, "interstitial");
    on(ads.rewardedOpened, "rewarded", "shown");
    on(ads.rewardedClosed, "rewarded", "closed");
    // This event carries a placement, so neither helper's signature fits it.
    subscriptions_.push_back(ads.rewardedRewarded.Subscribe([this](const AdPlacement&) {
        Line l(world_.time().timeAsDouble(), "ad");
        Write(l("format", "rewarded")("what", "rewarded"));
    }));
    failed(ads.rewardedShowFailed, "rewarded");
    // A banner counts as shown once it has loaded, unlike the other formats, which wait for their
    // opened event.
    on(ads.bannerLoaded, "banner", "shown");
    failed(ads.bannerLoadFailed, "banner");
}

// The callback, when set, hears of the error before the line is recorded.
void PlayReport::Error(const std::string& message) {
    if (onError) onError(message);
    Line l(world_.time().timeAsDouble(), "error");
    Write(l("message", message));
}

// The search includes from itself, so to continue after a hit, pass its index plus one. With
// run_start, launch and landing recorded, "landing" from 0 gives 2, and from 3 gives nothing, as
// does any start past the end.
std::optional<std::size_t> PlayReport::Find(std::string_view name, std::size_t from) const {
    const std::uint8_t kind = KindOf(name);
    for (std::size_t i = from; i < events_.size(); ++i) {
        if (events_[i] == kind) return i;
    }
    return std::nullopt;
}

void PlayReport::Write(const Line& line) {
    // Recorded before the stream is looked at, so an index in events_ counts every line, written
    // out or not. In the text below, invalid UTF-8 is replaced, where the default handler would
    // throw.
    events_.push_back(line.kind);
    if (!out_) return;
    // Followers read the report as it grows: each line goes out whole.
    // clang-format off
    *out_ << line.json.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
    // clang-format on
}

}  // namespace Zephyrcraft
