#include "game/play/play_bot.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/player_prefs.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/play/play_report.hpp"
#include "game/play/play_session.hpp"
#include "game/play/script_runner.hpp"
#include "game/player/arrow.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/ramp_controller.hpp"
#include "services/ads/ad_manager.hpp"

namespace Zephyrcraft {

namespace {

// What stands between the bot and the menu's start button, and the button that dismisses it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kInTheWay{{
    {"HouseInterstitial", "Close"},
    {"HouseRewarded", "Close"},
    {"PersonalizeAd", "YesButton"},
    {"OfflineEarning", "CollectButton"},
    {"RateUs", "NoButton"},
    {"NoAdPopup", "OkButton"},
}};

// How long the bot waits for the game to answer a move, in seconds of game time.
constexpr double kMenuWait = 60.0;
constexpr double kRunWait = 90.0;
// A player's pause after a tap: the screens' press sequences take 0.2 s to act, and an ad takes a
// frame to go; a second tap before then lands on what was under the first.
constexpr double kAfterTap = 0.3;

}  // namespace

std::string FormatBotRun(const BotRun& run) {
    return "run " + std::to_string(run.run) + ": launch " + run.launchType + ", distance " + std::to_string(run.distance) +
           " m, reward " + std::to_string(run.reward) + ", coins " + std::to_string(run.coins) + ", upgrades " +
           std::to_string(run.upgrades) + ", unlocks " + std::to_string(run.unlocks);
}

PlayBot::PlayBot(ScriptRunner& runner, std::uint64_t seed, BotHabits habits)
    : runner_(runner), random_(seed), habits_(std::move(habits)) {
    subscriptions_.push_back(PlayJournal::Launched.Subscribe(
        [this](const LaunchFigures& f) { current_.launchType = LaunchTypeName(f.launchType); }));
    subscriptions_.push_back(
        PlayJournal::GameOver.Subscribe([this](const GameOverFigures& f) { current_.distance = f.distance; }));
    subscriptions_.push_back(
        PlayJournal::Collected.Subscribe([this](const CollectFigures& f) {
            current_.reward = f.amount;
            current_.collect = f.kind == CollectKind::Multiplied ? "multiplied" : "default";
        }));
    subscriptions_.push_back(PlayJournal::Unlocked.Subscribe([this](UnlockKind, std::int32_t) { ++current_.unlocks; }));
}

bool PlayBot::PlayRun(int run, BotRun& result, std::string& why) {
    current_ = BotRun{};
    current_.run = run;
    current_.launchType = LaunchTypeName(LaunchType::None);
    const bool played = ToMenu(why) && Launch(why) && Collect(why) && BuyUpgrades(current_, why);
    current_.coins = Coins();
    result = current_;
    return played;
}

bool PlayBot::ToMenu(std::string& why) {
    const double deadline = runner_.Now() + kMenuWait;
    while (!runner_.Ended() && runner_.Now() < deadline) {
        if (runner_.Clickable("MainMenu", "TapToSlideButton")) return true;
        bool dismissed = false;
        for (const auto& [screen, button] : kInTheWay) {
            if (runner_.Clickable(screen, button)) {
                dismissed = runner_.Click(screen, button);
                runner_.Wait(kAfterTap);
                break;
            }
        }
        if (!dismissed) runner_.Step();
    }
    why = "the main menu's start button did not become clickable";
    return false;
}

bool PlayBot::Launch(std::string& why) {
    if (!runner_.Click("MainMenu", "TapToSlideButton") || !runner_.Until({"run_start"}, 5.0)) {
        why = "the start button did not start a run";
        return false;
    }
    runStartedAt_ = runner_.Now();
    if (habits_.aimTap) {
        if (!TapArrow()) runner_.Tap();
    } else {
        // The arrow swings from the start: the tap lands anywhere on its swing.
        runner_.Wait(std::uniform_real_distribution<double>(0.5, 2.5)(random_));
        runner_.Tap();
    }
    if (!runner_.Until({"launch"}, 30.0)) {
        why = "the tap did not launch the character";
        return false;
    }
    if (habits_.holdDelayMax > 0.0)
        runner_.Wait(std::uniform_real_distribution<double>(habits_.holdDelayMin, habits_.holdDelayMax)(random_));
    // The jetpack, held while the fuel lasts (or until the ground comes first).
    const double pressedAt = runner_.Now();
    runner_.Press();
    const std::optional<std::string> first = runner_.Until({"fuel_end", "landing"}, kRunWait);
    runner_.Release();
    heldSeconds_ = runner_.Now() - pressedAt;
    if (!first || (*first != "landing" && !runner_.Until({"landing"}, kRunWait))) {
        why = "the character did not land";
        return false;
    }
    if (!runner_.Until({"game_over"}, kRunWait)) {
        why = "the run did not end in a game over";
        return false;
    }
    return true;
}

bool PlayBot::TapArrow() {
    // A player who aims watches the arrow and taps as it comes to the aimed angle, within their
    // spread; the tap acts at the next frame, so the angle aimed at is the one nearest to where
    // the arrow will be then.
    const float spread = habits_.aimSpreadDegrees;
    const float aim =
        habits_.aimDegrees + (spread > 0.0f ? std::normal_distribution<float>(0.0f, spread)(random_) : 0.0f);
    runner_.Wait(0.3);
    const double deadline = runner_.Now() + 5.0;
    std::optional<float> previous;
    // Found once: a walk over the whole scene in every frame would cost more than the frame.
    const std::vector<Arrow*> arrows = runner_.session().world().FindObjectsOfType<Arrow>(false);
    const engine::Ref<Arrow> arrow(arrows.empty() ? nullptr : arrows.front());
    while (!runner_.Ended() && runner_.Now() < deadline) {
        if (!arrow || !arrow->canTap) return false;
        const float angle = arrow->transform().localEulerAngles().z;
        const float now = angle > 270.0f ? angle - 360.0f : angle;
        if (previous) {
            const float step = now - *previous;
            const float next = now + step;
            if (step != 0.0f && std::fabs(now - aim) <= std::fabs(next - aim) && std::fabs(now - aim) <= std::fabs(step)) {
                runner_.Tap();
                return true;
            }
        }
        previous = now;
        runner_.Step();
    }
    return false;
}

bool PlayBot::Collect(std::string& why) {
    const double deadline = runner_.Now() + kRunWait;
    // The screen's buttons come in with its count-ups: the choice waits until it has settled.
    std::optional<double> choiceAt;
    bool chosen = false;
    // Between the click on the video button and the video's end (or the no-video popup).
    std::optional<double> watchingUntil;
    double collectAgainAt = 0.0;
    while (!runner_.Ended() && runner_.Now() < deadline) {
        if (runner_.Until({"collect"}, 0.0)) {
            current_.idleSeconds = runner_.Now() - runStartedAt_ - heldSeconds_;
            return true;
        }
        const bool watching = watchingUntil && runner_.Now() < *watchingUntil;
        if (!choiceAt && runner_.Clickable("GameOver", "CollectButton")) choiceAt = runner_.Now() + 0.5;
        if (!chosen && choiceAt && runner_.Now() >= *choiceAt) {
            chosen = true;
            AdManager* ads = AdManager::Instance();
            const bool offered = runner_.Clickable("GameOver", "DoubleButton") && ads && ads->IsRewardedVideoAvailable();
            if (offered && Watches() && runner_.Click("GameOver", "DoubleButton")) {
                watchingUntil = runner_.Now() + 30.0;
                runner_.Wait(kAfterTap);
                continue;
            }
        }
        AdManager* ads = AdManager::Instance();
        if (runner_.Clickable("HouseRewarded", "Close") && ads && ads->isRewarded) {
            // Closed once the video has paid, as a player who wants the reward waits.
            runner_.Click("HouseRewarded", "Close");
            runner_.Wait(kAfterTap);
        } else if (runner_.Clickable("HouseInterstitial", "Close")) {
            // The plain collect pays once the interstitial it brought is closed.
            runner_.Click("HouseInterstitial", "Close");
            runner_.Wait(kAfterTap);
        } else if (runner_.Clickable("NoAdPopup", "OkButton")) {
            runner_.Click("NoAdPopup", "OkButton");
            runner_.Wait(kAfterTap);
            watchingUntil.reset();
        } else if (chosen && !watching && runner_.Now() >= collectAgainAt &&
                   runner_.Clickable("GameOver", "CollectButton")) {
            runner_.Click("GameOver", "CollectButton");
            // One tap; another only if this one came to nothing.
            collectAgainAt = runner_.Now() + 3.0;
        } else {
            runner_.Step();
        }
    }
    why = "the reward was not collected";
    return false;
}

bool PlayBot::BuyUpgrades(BotRun& result, std::string& why) {
    for (;;) {
        if (!ToMenu(why)) return false;
        GameManager* manager = GameManager::Instance();
        if (!manager) return true;
        // Each track's button and its name in the report.
        struct Track {
            const char* button;
            std::string_view name;
            const UpgradeTrack* track;
        };
        const std::array<Track, 3> tracks{{
            {"RampUpdate", "ramp", manager->rampController.Get()},
            {"BoostUpdate", "boost", manager->boostController.Get()},
            {"BonusUpdate", "bonus", manager->bonusController.Get()},
        }};
        const std::int32_t coins = Coins();
        // The track the habits favour whenever it is affordable, else the cheapest affordable one.
        const Track* pick = nullptr;
        for (const Track& t : tracks) {
            if (!t.track || t.track->UpdateByVideo() ||
                static_cast<float>(t.track->Level()) >= Constant::MAX_NUMBER_OF_UPGRADE || t.track->Price() > coins)
                continue;
            if (t.name == habits_.firstTrack) {
                pick = &t;
                break;
            }
            if (!pick || t.track->Price() < pick->track->Price()) pick = &t;
        }
        if (!pick) return true;
        const char* cheapest = pick->button;
        const std::int32_t price = pick->track->Price();
        // The menu takes no upgrade tap for a moment after the last one: a player taps again.
        bool bought = false;
        for (int attempt = 0; attempt < 5 && !bought; ++attempt) {
            bought = runner_.Click("MainMenu", cheapest) && runner_.Until({"upgrade"}, kAfterTap);
            if (!bought) runner_.Wait(kAfterTap);
        }
        if (!bought) {
            why = std::string("the upgrade ") + cheapest + " of " + std::to_string(price) + " coins was not bought";
            return false;
        }
        ++result.upgrades;
    }
}

bool PlayBot::Watches() {
    // The coin is flipped only when there is a video to choose, and only when the habit is a chance.
    if (habits_.watchChance <= 0.0) return false;
    if (habits_.watchChance >= 1.0) return true;
    return std::bernoulli_distribution(habits_.watchChance)(random_);
}

std::int32_t PlayBot::Coins() const { return engine::PlayerPrefs::GetInt(Constant::TOTAL_COIN, 0); }

}  // namespace Zephyrcraft
