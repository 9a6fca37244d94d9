/*
 * Plays the game for one simulated player, session after session, and hands the figures of each
 * finished run to a callback. Every session opens a new PlaySession on the same save, lets a
 * PlayBot play the profile's number of runs and closes the game again. For the whole call a
 * simulated clock replaces the platform's: it follows game time inside a session and jumps ahead
 * by the profile's gap between two. All seeds derive from the options, so equal options give equal
 * seeds.
 */
#include "game/play/balance/balance_player.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/world.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/play/play_bot.hpp"
#include "game/play/play_report.hpp"
#include "game/play/play_session.hpp"
#include "game/play/script_runner.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/ramp_controller.hpp"
#include "services/local_services.hpp"

namespace Zephyrcraft {

namespace {

// The addition comes first because the shifts and multiplications alone would turn 0 into 0.
// Unsigned overflow wraps, which the mixing relies on.
std::uint64_t Mix(std::uint64_t x) {
    // splitmix64's finaliser: neighbouring inputs give unrelated seeds.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The cheapest next upgrade among the tracks with levels left; 0 when every track is maxed.
std::int32_t CheapestPrice() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return 0;
    // 0 also serves as nothing found yet inside the loop: prices of 40 and 25 beside a maxed track
    // give 25.
    std::int32_t cheapest = 0;
    const std::array<const UpgradeTrack*, 3> tracks{manager->rampController.Get(), manager->boostController.Get(),
                                                    manager->bonusController.Get()};
    for (const UpgradeTrack* track : tracks) {
        if (!track || static_cast<float>(track->Level()) >= Constant::MAX_NUMBER_OF_UPGRADE) continue;
        if (cheapest == 0 || track->Price() < cheapest) cheapest = track->Price();
    }
    return cheapest;
}

using Clock = std::chrono::system_clock;

// A duration in double does not convert to the clock's own type by itself; the cast cuts off what
// is finer than one clock tick.
Clock::duration Seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// The platform clock for the length of a player's play, given back afterwards.
class SimulatedClock {
public:
    explicit SimulatedClock(Clock::time_point start) : now_(start) { Use(); }
    ~SimulatedClock() { engine::Platform::SetClock(nullptr); }
    // The installed clock function holds this object's address, and the destructor takes that
    // function away, so a copy would end the simulated time too early.
    SimulatedClock(const SimulatedClock&) = delete;
    SimulatedClock& operator=(const SimulatedClock&) = delete;

    // While a session plays, the clock runs with its game time.
    void Follow(const engine::World& world) {
        // Keeps a plain pointer, so the world has to live until Stop is called. Only time after
        // this moment counts: a world at 0.5 seconds now and at 60.5 later has moved the clock by
        // 60 seconds.
        following_ = &world;
        followedFrom_ = world.time().timeAsDouble();
    }
    // The session is over: the clock stops where it was.
    void Stop() {
        // Now() has to be taken before the pointer is cleared, or the time of the session would be
        // lost.
        now_ = Now();
        following_ = nullptr;
    }
    void Advance(double seconds) { now_ += Seconds(seconds); }

private:
    Clock::time_point Now() const {
        return following_ ? now_ + Seconds(following_->time().timeAsDouble() - followedFrom_) : now_;
    }
    void Use() {
        engine::Platform::SetClock([this] { return Now(); });
    }

    Clock::time_point now_;
    const engine::World* following_ = nullptr;
    double followedFrom_ = 0.0;
};

}  // namespace

std::uint64_t PlayerSeed(std::uint64_t seed, std::string_view profile, int player) {
    std::uint64_t h = 1469598103934665603ull;
    // The cast to unsigned char makes the result independent of whether char is signed on the
    // platform.
    for (const char c : profile) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Each part is mixed before the XOR. With raw numbers, seed 1 with player 2 and seed 2 with
    // player 1 would both give 3.
    return Mix(Mix(seed) ^ Mix(h) ^ Mix(static_cast<std::uint64_t>(player) * 0x2545f4914f6cdd1dull));
}

bool PlayBalancePlayer(const BalancePlayerOptions& options, const std::function<void(const BalanceRun&)>& onRun,
                       std::string& why) {
    const PlayerProfile& profile = options.profile;
    const double limit = options.hours * 3600.0;
    const std::uint64_t playerSeed = PlayerSeed(options.seed, profile.name, options.player);
    // Lives outside the session loop so that time runs on from one session to the next, and its
    // destructor restores the platform clock on either return.
    SimulatedClock clock(options.startOfPlay);
    double playedBefore = 0.0;  // the play time of the sessions before this one
    int run = 0;
    for (int session = 1; playedBefore < limit; ++session) {
        PlaySessionOptions sessionOptions;
        sessionOptions.save = options.save;
        sessionOptions.seed = Mix(playerSeed + static_cast<std::uint64_t>(session));
        // Held in an optional so that the game can be closed at a chosen point, before the clock
        // jumps ahead.
        std::optional<PlaySession> game;
        game.emplace(sessionOptions);
        clock.Follow(game->world());
        bool played = true;
        double sessionTime = 0.0;
        {
            // The inner block ends before game.reset(), so the report, the runner, the bot and the
            // subscriptions are gone while the game they refer to still exists.
            PlayReport report(game->world(), nullptr);
            report.FollowAds(game->services().ads());
            ScriptRunner runner(*game, report);
            // The XOR gives the bot a seed of its own, different from the one the session runs on.
            PlayBot bot(runner, Mix(*sessionOptions.seed ^ 0x5eedull), profile.habits);
            int ads = 0;
            AdNetworkEvents& adEvents = game->services().ads().events();
            // Both kinds of ad add to one count, which is set back to 0 before each run.
            const engine::Subscription interstitials = adEvents.interstitialOpened.Subscribe([&ads] { ++ads; });
            const engine::Subscription videos = adEvents.rewardedOpened.Subscribe([&ads] { ++ads; });
            // Declared before the subscription that writes to it, so that it is destroyed after
            // it.
            double collectedAt = 0.0;
            const engine::Subscription collected =
                PlayJournal::Collected.Subscribe([&](const CollectFigures&) { collectedAt = game->world().time().timeAsDouble(); });
            for (int k = 0; k < profile.runsPerSession; ++k) {
                ads = 0;
                BotRun done;
                if (!bot.PlayRun(++run, done, why)) {
                    why = "session " + std::to_string(session) + ", run " + std::to_string(run) + ": " + why;
                    // A flag and a break, not a return, so that a failed run still stops the clock
                    // and closes the session before false is returned.
                    played = false;
                    break;
                }
                BalanceRun row;
                row.player = options.player;
                row.profile = profile.name;
                row.session = session;
                row.run = run;
                // A run is dated by its latest collect: 1200 seconds in earlier sessions and a
                // collect at 95 give 1295.
                row.playTimeSeconds = playedBefore + collectedAt;
                row.launchType = done.launchType;
                row.distance = done.distance;
                row.reward = done.reward;
                row.collect = done.collect;
                row.coins = done.coins;
                row.rampLevel = engine::PlayerPrefs::GetInt(Constant::RAMP_UPDATE, 0);
                row.boostLevel = engine::PlayerPrefs::GetInt(Constant::BOOST_UPDATE, 0);
                row.bonusLevel = engine::PlayerPrefs::GetInt(Constant::BONUS_UPDATE, 0);
                row.gears = engine::PlayerPrefs::GetInt(Constant::COLLECTED_GEAR, 0);
                row.jetpacks = engine::PlayerPrefs::GetInt(Constant::COLLECTED_JETPACK, 0);
                row.ads = ads;
                row.upgrades = done.upgrades;
                // Asks the live game manager, so it has to be read while the session is still
                // open.
                row.cheapestPrice = CheapestPrice();
                row.idleSeconds = done.idleSeconds;
                onRun(row);
                // Tested after the callback, so the run that crosses the limit is still reported.
                if (row.playTimeSeconds >= limit) break;
            }
            // Takes the whole session, including time after the last collect, so once the break
            // above was taken the outer loop ends too.
            sessionTime = game->world().time().timeAsDouble();
        }
        // Has to come before game.reset(): until this call the clock reads the session's world
        // through its pointer.
        clock.Stop();
        // The session ends as a phone's app is closed: it hears it goes to the background first.
        game.reset();
        if (!played) return false;
        playedBefore += sessionTime;
        // The gap moves the clock but is not play time: 8 hours add 28800 seconds here and nothing
        // to playedBefore.
        clock.Advance(profile.gapHours * 3600.0);
    }
    return true;
}

}  // namespace Zephyrcraft
