/*
 * Plays the end of a run through the game's own canvas and checks the reward offered, the entry's
 * texts and sounds, and the paying out. The fixture installs an in-memory save, scripted ads and
 * analytics and a forced network state before any service or canvas is built. Tests raise the game
 * over, mostly through EndRun, then press buttons and fire the ad network's events by hand.
 * Results are read from the screen's fields, the stored coin total, the journal's reports, the log
 * and the analytics events. Some of the switches are process-wide statics, so the fixture resets
 * them between tests.
 */
#include "game/screens/ui_game_over.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/player/player_controller.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/coin_controller.hpp"
#include "game/progression/offline_bonus_controller.hpp"
#include "game/progression/probablity_calculation.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/progression/sound_controller.hpp"
#include "game/scenes/game_canvas.hpp"
#include "game/screens/coin_burst.hpp"
#include "game/screens/ui_main_menu.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/ads/house_ad_network.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "tests/game/support/ui_kit.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using Zephyrcraft::CollectFigures;
using Zephyrcraft::CollectKind;
using Zephyrcraft::Constant;
using Zephyrcraft::GameOverFigures;
using Zephyrcraft::PlayJournal;

// The game's canvas as the scene builds it from assets/screens, with the game manager, the coin
// controller, the real reward decks, the sound controller, the ad manager on a scripted network
// and analytics on a scripted service, over an in-memory save whose consent is answered.
class GameOverTest : public testsupport::ScreenFixture {
protected:
    static constexpr int kPressFrames = 20;  // a press sequence (0.1 s down, 0.1 s up) has acted

    // The save comes first because the consent answer is written into it. The ad network and
    // analytics service are set here, ahead of SetUp, which creates the components that use them.
    GameOverTest() {
        engine::PlayerPrefs::Use(std::shared_ptr<engine::Preferences>(engine::Preferences::InMemory()));
        engine::PlayerPrefs::SetString(Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, Constant::TRUE);
        Zephyrcraft::AdManager::UseNetwork(ads);
        Zephyrcraft::AnalyticsHandler::UseService(analytics);
        engine::Platform::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        // Both handlers append to vectors of this fixture, so a test can tell how many reports
        // came as well as what the last one said.
        gameOvers = PlayJournal::GameOver.Subscribe([this](const GameOverFigures& f) { figures.push_back(f); });
        collects = PlayJournal::Collected.Subscribe([this](const CollectFigures& c) { paid.push_back(c); });
        // A static left true by an earlier test would let a collect ask for an interstitial, so it
        // starts false here whatever ran before.
        Constant::CAN_SHOW_INTERSTITIAL_ADS = false;
    }
    // Undoes the process-wide settings: the flag, the multiplier, both scripted services, the
    // forced network state and the save. A new test that changes another static has to restore it
    // here too, or its value leaks into the tests that follow.
    ~GameOverTest() override {
        Constant::CAN_SHOW_INTERSTITIAL_ADS = false;
        Constant::MULTIPLIER_VALUE = multiplierWas_;
        Zephyrcraft::AdManager::UseNetwork(nullptr);
        Zephyrcraft::AnalyticsHandler::UseService(nullptr);
        engine::Platform::SetReachabilityOverride(std::nullopt);
        engine::PlayerPrefs::Use(nullptr);
    }

    // The order matters: sound, ads, analytics, coins and reward decks exist before the canvas is
    // built, and the game manager comes last because it is handed parts of that canvas.
    void SetUp() override {
        sound = &uikit::Sound(world(), [](Zephyrcraft::SoundController& made, engine::AudioSystem& audio) {
            made.buttonSound = {audio.LoadClip("click_0")};
            // Eight empty entries push the three loaded lines to indices 8, 9 and 10. The entry
            // test looks for the game over voice from index 8 on, so changing this padding means
            // changing that search.
            made.voiceOverList.resize(8);
            for (const char* line : {"voice_08", "voice_09", "voice_10"}) made.voiceOverList.push_back(audio.LoadClip(line));
        });
        uikit::AdManager(world());
        world().CreateGameObject("AnalyticsHandler").AddComponent<Zephyrcraft::AnalyticsHandler>();
        engine::GameObject& services = world().CreateGameObject("GameServices");
        coins = &services.AddComponent<Zephyrcraft::CoinController>();
        probability = &services.AddComponent<Zephyrcraft::ProbablityCalculation>();
        // A fixed seed makes the decks deal the same cards from run to run.
        probability->Seed(11);

        Zephyrcraft::GameSettings settings;
        settings.versionTag = "test";
        canvas = Zephyrcraft::BuildGameCanvas(world(), settings);
        screen = canvas.gameOverScreen;

        engine::GameObject& managerObject = world().CreateGameObject("GameManager");
        // The object stays inactive while its references are filled in, so the manager does not
        // wake with them unset.
        managerObject.SetActive(false);
        manager = &managerObject.AddComponent<Zephyrcraft::GameManager>();
        manager->rampController = canvas.ramp;
        manager->boostController = canvas.boost;
        manager->bonusController = canvas.bonus;
        manager->offlineBonusController = canvas.offlineBonus;
        manager->coinController = coins;
        manager->probablityCalculation = probability;
        managerObject.SetActive(true);
        Step(70);  // the starts, the menu's entry and the start-up second
    }

    // Names in the order the controller lists its active screens; tests compare the whole vector,
    // so a stray extra screen fails them as well as a missing one.
    std::vector<std::string> OpenScreens() const {
        std::vector<std::string> names;
        for (auto* view : canvas.controller->ActiveCanvas()) names.push_back(view->gameObject().Name());
        return names;
    }
    bool IsOpen(const std::string& name) const {
        const auto open = OpenScreens();
        return std::find(open.begin(), open.end(), name) != open.end();
    }
    // Depth-first search below the root, which is not itself a candidate. With duplicate names the
    // first one met wins, and a name that is not there gives nullptr.
    static engine::GameObject* Find(engine::GameObject& root, const std::string& name) {
        for (engine::GameObject* child : root.children()) {
            if (child->Name() == name) return child;
            if (engine::GameObject* found = Find(*child, name)) return found;
        }
        return nullptr;
    }
    // A missing text reads as "?", which keeps it apart from a text that exists but is empty; the
    // entry test checks for the empty one.
    std::string TextOf(const engine::Ref<engine::Text>& text) const { return text.Get() ? text.Get()->text() : "?"; }
    // Matches a whole info message, not a part of it, among those logged since the last ClearLog.
    // Since EndRun clears the log, a hit after it belongs to the current run.
    bool LogHas(const std::string& line) const {
        const auto lines = Messages(engine::LogType::Info);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int CoinCollectedEvents() const {
        return static_cast<int>(std::count_if(analytics->events.begin(), analytics->events.end(),
                                              [](const auto& e) { return e.name == "CoinCollected"; }));
    }
    // Reads the total from the save, so it proves that a payment was stored; 0 stands for a total
    // not yet written.
    static std::int32_t Total() { return engine::PlayerPrefs::GetInt(Constant::TOTAL_COIN, 0); }

    // The end of a run as the game plays it: the run's scoring raises the game over (with the
    // best stored first when it is one), the reset a while later closes the menu's place and opens
    // the screen; then its entry plays.
    void EndRun(float distance, bool best) {
        if (best) engine::PlayerPrefs::SetFloat(Constant::BEST_SCORE, distance);
        Zephyrcraft::PlayerController::OnGameOver.Invoke(distance, best);
        // A second run in the same test may start with no menu open, because the test closed the
        // game over screen directly, hence the check.
        if (IsOpen("MainMenu")) canvas.controller->DestroyScreen("MainMenu", true, false);
        Step(20);
        // Without this the "GameOver" line of an earlier run would end the wait below at once,
        // before the new entry had completed.
        ClearLog();
        canvas.controller->LoadScreen("GameOver", true);
        // Steps one frame at a time and stops on the frame whose log shows the entry done, 60
        // frames at most. Tests that time the counting figures measure from that frame.
        for (int i = 0; i < 60 && !LogHas("GameOver"); ++i) Step();
        // A failed ASSERT leaves only this helper; the calling test carries on, so later failures
        // in it may just be consequences of this one.
        ASSERT_TRUE(LogHas("GameOver")) << "the entry did not complete";
    }
    // The figures count up in 2.2 s at most; then everything is on show.
    void Settle() { Step(150); }
    void PressKey(engine::KeyCode key) {
        input().QueueKey(key, true);
        Step();
        input().QueueKey(key, false);
        Step();
    }
    // Looks for the button under the game over screen only, so buttons of the menu or a popup
    // cannot be pressed this way. The frames stepped afterwards let the button's action run before
    // the caller checks anything.
    void Press(const std::string& button) {
        engine::GameObject* object = Find(screen->gameObject(), button);
        ASSERT_NE(object, nullptr) << button;
        ClickCentreOf(*object);
        Step(kPressFrames);
    }
    // A run in the middle of a process: the multiplier card set aside, the multiplier fixed.
    void FixMultiplier(std::int32_t multiplier) {
        // With no decks to draw from, a game over leaves MULTIPLIER_VALUE and
        // CAN_SHOW_INTERSTITIAL_ADS as they stand. The second is false from the constructor, so
        // tests using this get no interstitial unless they set it. It lasts until a test hands the
        // decks back.
        manager->probablityCalculation = nullptr;
        Constant::MULTIPLIER_VALUE = multiplier;
    }

    std::shared_ptr<Zephyrcraft::ScriptedAdNetwork> ads = std::make_shared<Zephyrcraft::ScriptedAdNetwork>();
    std::shared_ptr<Zephyrcraft::ScriptedAnalyticsService> analytics =
        std::make_shared<Zephyrcraft::ScriptedAnalyticsService>();
    Zephyrcraft::SoundController* sound = nullptr;
    Zephyrcraft::CoinController* coins = nullptr;
    Zephyrcraft::ProbablityCalculation* probability = nullptr;
    Zephyrcraft::GameManager* manager = nullptr;
    Zephyrcraft::GameCanvas canvas;
    Zephyrcraft::UiGameOver* screen = nullptr;
    // Declared before the subscriptions, and so destroyed after them; the handlers write into
    // these two vectors.
    std::vector<GameOverFigures> figures;
    std::vector<CollectFigures> paid;
    engine::Subscription gameOvers, collects;

private:
    // Initialised before the constructor's body runs, so it holds the value from before this test
    // touched it.
    std::int32_t multiplierWas_ = Constant::MULTIPLIER_VALUE;
};

// Distance is truncated to whole metres, while the bonus is computed from the unrounded distance
// and rounded to the nearest integer, halves going to the even neighbour. For 123.7 m at 0.5 that
// gives 123 metres and a bonus of 62, a reward of 185, and 555 at three times.
TEST(GameOverReward, DistanceBonusAndRewardsInSinglePrecision) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The first three fields are the inputs, the other four the expected results.
    struct Case {
        float distance, perMetre;
        std::int32_t multiplier, metres, bonus, reward, multiplied;
    };
    for (const Case& c : {
             // In the last row 3.9e9 metres do not fit 32 bits and are held at the maximum. The
             // bonus of 1,950,000,000 still fits, but adding it to the distance, and then
             // multiplying by 5, would overflow, so both rewards are held there too.
             Case{123.7f, 0.5f, 3, 123, 62, 185, 555},  // 61.85 to the nearest
             Case{5.0f, 0.5f, 2, 5, 2, 7, 14},          // 2.5: the even neighbour
             Case{7.0f, 0.5f, 5, 7, 4, 11, 55},         // 3.5: the even neighbour
             Case{10.0f, 1.25f, 2, 10, 12, 22, 44},     // 12.5 after an upgrade or two
             Case{0.0f, 0.5f, 2, 0, 0, 0, 0},
             Case{0.4f, 0.5f, 2, 0, 0, 0, 0},           // 0.2 rounds to 0; 0.4 truncates to 0
             Case{3.9e9f, 0.5f, 5, kMax, 1950000000, kMax, kMax},  // held at the range's end, not overflowed
         }) {
        const Zephyrcraft::GameOverReward r = Zephyrcraft::ComputeGameOverReward(c.distance, c.perMetre, c.multiplier);
        EXPECT_EQ(r.distance, c.metres) << c.distance;
        EXPECT_EQ(r.bonus, c.bonus) << c.distance;
        EXPECT_EQ(r.defaultReward, c.reward) << c.distance;
        EXPECT_EQ(r.multipliedReward, c.multiplied) << c.distance;
    }
}

// No bonus per metre is stored here, and the expected figures come from 0.5: 7 m gives 3.5,
// rounded to 4, so 11 coins, or 55 at five times.
TEST_F(GameOverTest, TheGameOverFillsTheOfferAndTheDoubleButtonShowsTheMultipliersPicture) {
    struct Case {
        float distance;
        std::int32_t multiplier, bonus, reward, multiplied;
        const char* sprite;
    };
    for (const Case& c : {Case{123.7f, 3, 62, 185, 555, "video_x3"}, Case{5.0f, 2, 2, 7, 14, "video_x2"},
                          Case{7.0f, 5, 4, 11, 55, "video_x5"}}) {
        FixMultiplier(c.multiplier);
        EndRun(c.distance, false);
        EXPECT_EQ(screen->distance, static_cast<std::int32_t>(c.distance));
        EXPECT_EQ(screen->bonus, c.bonus);
        EXPECT_EQ(screen->defaultCoinReward, c.reward);
        EXPECT_EQ(screen->multipleCoinReward, c.multiplied);
        EXPECT_EQ(TextOf(screen->multiplierText), std::to_string(c.multiplier) + "X");
        EXPECT_EQ(TextOf(screen->multipleCoinText), std::to_string(c.multiplied));
        EXPECT_EQ(TextOf(screen->defaultCoinText), std::to_string(c.reward));
        EXPECT_EQ(screen->multipleRewardButtonImage->sprite(), c.sprite);
        // Closes the screen so that the next round's load opens it afresh and plays its entry
        // again.
        canvas.controller->DestroyScreen("GameOver", true, false);
        Step(20);
    }
    // Another multiplier leaves the picture as it was.
    FixMultiplier(4);
    // The expected picture is the one left by the loop's last case, so reordering the cases
    // changes it. The reward still follows the new multiplier: 10 + 5 = 15 coins, times 4 is 60.
    EndRun(10.0f, false);
    EXPECT_EQ(screen->multipleRewardButtonImage->sprite(), "video_x5");
    EXPECT_EQ(screen->multipleCoinReward, 60);
}

// Raises the event directly instead of through EndRun, since the journal reports on the game over
// itself and no screen has to open. With 1.25 per metre, 10 m earn 12.5, rounded to 12; that makes
// 22, and 66 at three times.
TEST_F(GameOverTest, TheStoredBonusPerMetreCountsAndTheJournalCarriesTheFigures) {
    FixMultiplier(3);
    engine::PlayerPrefs::SetFloat(Constant::BONUS_PER_DISTANCE, 1.25f);
    Constant::CAN_SHOW_INTERSTITIAL_ADS = true;
    engine::PlayerPrefs::SetFloat(Constant::BEST_SCORE, 10.0f);
    Zephyrcraft::PlayerController::OnGameOver.Invoke(10.0f, true);
    ASSERT_EQ(figures.size(), 1u);
    const GameOverFigures& f = figures[0];
    EXPECT_EQ(f.score, 10.0f);
    EXPECT_TRUE(f.isBest);
    EXPECT_EQ(f.best, 10.0f);
    EXPECT_EQ(f.bonusPerDistance, 1.25f);
    EXPECT_EQ(f.distance, 10);
    EXPECT_EQ(f.bonus, 12);
    EXPECT_EQ(f.defaultReward, 22);
    EXPECT_EQ(f.multiplier, 3);
    EXPECT_EQ(f.multipliedReward, 66);
    EXPECT_TRUE(f.canShowInterstitial);
    EXPECT_TRUE(paid.empty());  // computing pays nothing

    // With the real decks the journal reports the schedule and the card just drawn.
    manager->probablityCalculation = probability;
    // A run that is no best still reports the stored best of 10, although it went 99 m. The drawn
    // card is compared with the statics rather than a literal, so the check does not depend on
    // what the seed deals.
    Zephyrcraft::PlayerController::OnGameOver.Invoke(99.0f, false);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_FALSE(figures[1].isBest);
    EXPECT_EQ(figures[1].best, 10.0f);
    EXPECT_EQ(figures[1].canShowInterstitial, Constant::CAN_SHOW_INTERSTITIAL_ADS);
    EXPECT_EQ(figures[1].multiplier, Constant::MULTIPLIER_VALUE);
    EXPECT_EQ(figures[1].multipliedReward, figures[1].defaultReward * Constant::MULTIPLIER_VALUE);
}

// The screen takes in the figures when the event is raised, even before the controller has opened
// it; this test never loads it.
TEST_F(GameOverTest, TheNewBestBadgeShowsOnlyForABestAndOnlyAnEnabledScreenHears) {
    Zephyrcraft::PlayerController::OnGameOver.Invoke(50.0f, true);
    EXPECT_TRUE(screen->newBest->activeSelf());
    Zephyrcraft::PlayerController::OnGameOver.Invoke(40.0f, false);
    EXPECT_FALSE(screen->newBest->activeSelf());
    EXPECT_EQ(screen->distance, 40);

    screen->gameObject().SetActive(false);
    Zephyrcraft::PlayerController::OnGameOver.Invoke(70.0f, true);
    // Still the 40 of the run before: the 70 m event went by while the object was inactive, and is
    // not caught up later. The same event raised after reactivation is heard.
    EXPECT_EQ(screen->distance, 40);
    screen->gameObject().SetActive(true);
    Zephyrcraft::PlayerController::OnGameOver.Invoke(70.0f, true);
    EXPECT_EQ(screen->distance, 70);
}

// Time is counted in frames from the completed entry, at 60 frames a second. Changing the Step
// counts shifts the moments at which the texts are read.
TEST_F(GameOverTest, TheEntryPlaysTheFanfareAndCountsTheFiguresUp) {
    FixMultiplier(3);
    EndRun(123.7f, true);
    // Entered: the texts empty, the fanfare on the music source once at full volume, the counter's
    // clip on the effect source, a game over line of the voice.
    EXPECT_EQ(TextOf(screen->rewardText), "");
    EXPECT_EQ(TextOf(screen->bonusText), "");
    engine::AudioSource* music = sound->asForBackground.Get();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(screen->apearAudio, nullptr);
    EXPECT_EQ(music->clip(), screen->apearAudio);
    EXPECT_FALSE(music->loop());
    EXPECT_EQ(music->volume(), 1.0f);
    ASSERT_NE(screen->coinCounterClip, nullptr);
    EXPECT_EQ(sound->asForAnySFX.Get()->clip(), screen->coinCounterClip);
    const auto voice = sound->asForVoiceHover.Get()->clip();
    EXPECT_NE(voice, nullptr);
    // The search starts past the eight empty entries that SetUp puts in front of the lines.
    EXPECT_NE(std::find(sound->voiceOverList.begin() + 8, sound->voiceOverList.end(), voice), sound->voiceOverList.end());

    // The distance climbs by 3 m a frame (123 / 40) and lands on 123m after 40 frames.
    Step(20);
    const std::string climbing = TextOf(screen->distanceText);
    ASSERT_GE(climbing.size(), 2u);
    // std::stoi stops at the trailing "m", so the unit need not be cut off first.
    const int shown = std::stoi(climbing);
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 123);
    // Whole steps of 3 show that the figure is still climbing; 40 of them make only 120, so the
    // last one has to land on 123 itself.
    EXPECT_EQ(shown % 3, 0);
    EXPECT_EQ(climbing.back(), 'm');
    EXPECT_EQ(TextOf(screen->rewardText), "");  // its count starts 1.2 s in
    // 42 frames in all, just past the 40 the distance needs.
    Step(22);
    EXPECT_EQ(TextOf(screen->distanceText), "123m");
    Step(60);  // 1.7 s: the coins have counted, the bonus is on its way
    // This text counts the distance's share alone; the bonus of 62 has its own text, and the two
    // together make the 185 that a collect pays.
    EXPECT_EQ(TextOf(screen->rewardText), "123");
    Settle();
    EXPECT_EQ(TextOf(screen->bonusText), "62");
    EXPECT_TRUE(IsOpen("GameOver"));
    EXPECT_TRUE(paid.empty());
}

// The payment is followed through the coin total, the analytics events and the journal, which must
// agree on one payment of 185.
TEST_F(GameOverTest, CollectPaysOnceOpensTheMenuAndTheBurstHidesItselfAfterwards) {
    FixMultiplier(3);
    EndRun(123.7f, true);
    Settle();
    const std::int32_t before = Total();
    // Two quick presses: both press sequences act, the reward is paid once.
    engine::GameObject* collect = Find(screen->gameObject(), "CollectButton");
    ClickCentreOf(*collect);
    ClickCentreOf(*collect);
    Step(kPressFrames);
    EXPECT_TRUE(LogHas("Don't Show Intertitial Ad.........."));
    EXPECT_EQ(Total(), before + 185);
    EXPECT_EQ(CoinCollectedEvents(), 1);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].kind, CollectKind::Default);
    EXPECT_EQ(paid[0].amount, 185);
    EXPECT_FALSE(paid[0].interstitial);
    EXPECT_EQ(ads->Count("ShowInterstitial"), 0);

    // The burst plays over the menu on its own layer, then hides itself.
    engine::GameObject* burst = screen->coinEffect.Get();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->activeInHierarchy());
    auto* layer = burst->GetComponent<engine::Canvas>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->overrideSorting());
    EXPECT_GT(layer->sortingOrder(), 0);
    // The burst must not sit under the screen, because it goes on playing after that screen has
    // closed.
    EXPECT_EQ(Find(screen->gameObject(), burst->Name()), nullptr);
    Step(20);
    EXPECT_EQ(OpenScreens(), std::vector<std::string>{"MainMenu"});
    const float lasts = burst->GetComponent<Zephyrcraft::CoinBurst>()->Duration();
    EXPECT_GT(lasts, 0.5f);
    // The duration is in seconds, so it is turned into frames, with two to spare for the cut
    // fraction and the hiding itself.
    Step(static_cast<int>(lasts * 60.0f) + 2);
    EXPECT_FALSE(burst->activeSelf());
    EXPECT_EQ(Total(), before + 185);
}

// An ad is ready throughout, so the schedule alone decides. The decks stay in place here, because
// fixing the multiplier would also stop the schedule.
TEST_F(GameOverTest, TheFirstThreeGameOversNeverShowAnInterstitialTheFourthMay) {
    ads->interstitialReady = true;
    std::int32_t expected = Total();
    for (int run = 1; run <= 5; ++run) {
        EndRun(20.0f * static_cast<float>(run), false);
        // Read before the press, while the offer stands. The distances of 20 to 100 m make 30, 60,
        // 90, 120 and 150 coins.
        const std::int32_t reward = screen->defaultCoinReward;
        Press("CollectButton");
        if (run == 4) {
            // The schedule allows it and an ad is ready: it shows, and the reward waits for its close.
            EXPECT_TRUE(LogHas("Show Intertitial Ad..........")) << run;
            EXPECT_EQ(ads->Count("ShowInterstitial"), 1);
            EXPECT_EQ(Total(), expected);
            EXPECT_TRUE(IsOpen("GameOver"));
            // The scripted network only records the request to show, so the test plays the ad's
            // opening and closing itself; the reward is paid by the time the close returns.
            ads->events().interstitialOpened.Invoke();
            ads->events().interstitialClosed.Invoke();
        } else {
            EXPECT_TRUE(LogHas("Don't Show Intertitial Ad..........")) << run;
            // The count runs over the whole test: 0 before the fourth run, and still 1 after the
            // fifth, which shows no further ad.
            EXPECT_EQ(ads->Count("ShowInterstitial"), run < 4 ? 0 : 1) << run;
        }
        expected += reward;
        EXPECT_EQ(Total(), expected) << run;
        ASSERT_EQ(paid.size(), static_cast<std::size_t>(run));
        EXPECT_EQ(paid.back().interstitial, run == 4) << run;
        EXPECT_EQ(paid.back().amount, reward);
        Step(30);
        EXPECT_EQ(OpenScreens(), std::vector<std::string>{"MainMenu"}) << run;
    }
}

TEST_F(GameOverTest, AnAdThatIsGoneByTheTimeItShouldShowCollectsAtOnceWithoutOne) {
    // Each call moves the schedule on as a game over would, which makes the run below the fourth,
    // the one allowed an interstitial.
    for (int run = 1; run <= 3; ++run) probability->CalculatingProbablity();  // three game overs ago
    EndRun(30.0f, false);
    ASSERT_TRUE(Constant::CAN_SHOW_INTERSTITIAL_ADS);
    // The screen's question (the manager asks twice) finds one; by the show it is gone.
    ads->interstitialReadyAnswers = {true, true, false, false};
    const std::int32_t before = Total();
    Press("CollectButton");
    // The line tells what the screen decided after its question, not that an ad appeared: the
    // count below stays 0.
    EXPECT_TRUE(LogHas("Show Intertitial Ad.........."));
    EXPECT_EQ(ads->Count("ShowInterstitial"), 0);
    EXPECT_EQ(Total(), before + screen->defaultCoinReward);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_FALSE(paid[0].interstitial);
}

// A collect never waits on an ad that failed to show: the interstitial's failure pays the plain
// reward, the menu opens, and the report says no interstitial came between.
TEST_F(GameOverTest, AnInterstitialThatFailsToShowStillCollectsAndOpensTheMenu) {
    for (int run = 1; run <= 3; ++run) probability->CalculatingProbablity();  // three game overs ago
    EndRun(30.0f, false);
    ASSERT_TRUE(Constant::CAN_SHOW_INTERSTITIAL_ADS);
    // Stays ready, so the show really is requested; the failure comes afterwards as an event,
    // unlike the test above, where no show is ever asked for.
    ads->interstitialReady = true;
    const std::int32_t before = Total();
    Press("CollectButton");
    EXPECT_TRUE(LogHas("Show Intertitial Ad.........."));
    ASSERT_EQ(ads->Count("ShowInterstitial"), 1);
    EXPECT_EQ(Total(), before) << "the reward waits for the ad";
    ads->events().interstitialShowFailed.Invoke(Zephyrcraft::AdError{509, "Show Fail"});
    EXPECT_EQ(Total(), before + screen->defaultCoinReward);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].kind, CollectKind::Default);
    EXPECT_FALSE(paid[0].interstitial);
    EXPECT_EQ(CoinCollectedEvents(), 1);
    Step(30);
    EXPECT_EQ(OpenScreens(), std::vector<std::string>{"MainMenu"});
    // A late close of that ad pays nothing more.
    ads->events().interstitialClosed.Invoke();
    EXPECT_EQ(Total(), before + screen->defaultCoinReward);
    EXPECT_EQ(paid.size(), 1u);
}

// The rewarded event makes the difference between the two videos: opened and closed without it
// pays nothing, with it 555, three times the 185. The total is read after the close, so the test
// leaves open which of the two events triggers the payment.
TEST_F(GameOverTest, DoubleWithAVideoPaysTheMultipliedRewardOnlyWhenTheVideoEarnedIt) {
    FixMultiplier(3);
    ads->rewardedAvailable = true;
    EndRun(123.7f, false);
    Settle();
    const std::int32_t before = Total();

    // Closed early: nothing is paid, the screen stays with both buttons usable.
    Press("DoubleButton");
    EXPECT_EQ(ads->Count("ShowRewardedVideo"), 1);
    EXPECT_EQ(ads->rewardedMultiplier, 3) << "the video offers the screen's multiplier";
    ads->events().rewardedOpened.Invoke();
    ads->events().rewardedClosed.Invoke();
    Step(20);
    EXPECT_EQ(Total(), before);
    EXPECT_TRUE(paid.empty());
    EXPECT_TRUE(IsOpen("GameOver"));

    Press("DoubleButton");
    EXPECT_EQ(ads->Count("ShowRewardedVideo"), 2);
    ads->events().rewardedOpened.Invoke();
    ads->events().rewardedRewarded.Invoke(Zephyrcraft::AdPlacement{});
    ads->events().rewardedClosed.Invoke();
    EXPECT_EQ(Total(), before + 555);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].kind, CollectKind::Multiplied);
    EXPECT_EQ(paid[0].amount, 555);
    EXPECT_FALSE(paid[0].interstitial);
    ASSERT_EQ(CoinCollectedEvents(), 1);
    EXPECT_TRUE(screen->coinEffect->activeSelf());
    Step(30);
    EXPECT_EQ(OpenScreens(), std::vector<std::string>{"MainMenu"});
}

TEST_F(GameOverTest, AClosedEarlyVideoLeavesThePlainCollectUsable) {
    FixMultiplier(2);
    ads->rewardedAvailable = true;
    EndRun(40.0f, false);
    Press("DoubleButton");
    // Closed with no reward event before it, so the double has earned nothing and the plain reward
    // is still to be had: 40 + 20 = 60 coins.
    ads->events().rewardedClosed.Invoke();
    const std::int32_t before = Total();
    Press("CollectButton");
    EXPECT_EQ(Total(), before + 60);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].kind, CollectKind::Default);
    // A late reward notification of another video pays nothing more.
    ads->events().rewardedRewarded.Invoke(Zephyrcraft::AdPlacement{});
    ads->events().rewardedClosed.Invoke();
    EXPECT_EQ(Total(), before + 60);
}

// Each case takes away one of the two conditions, the video or the network, and either lack alone
// must lead to the popup.
TEST_F(GameOverTest, DoubleWithoutAVideoOrWithoutNetworkOpensTheNoVideoPopupAndTheScreenStays) {
    struct Case {
        bool video;
        engine::NetworkReachability network;
    };
    for (const Case& c : {Case{false, engine::NetworkReachability::ReachableViaLocalAreaNetwork},
                          Case{true, engine::NetworkReachability::NotReachable}}) {
        ads->rewardedAvailable = c.video;
        engine::Platform::SetReachabilityOverride(c.network);
        EndRun(40.0f, false);
        const std::int32_t before = Total();
        Press("DoubleButton");
        Step(20);
        EXPECT_EQ(ads->Count("ShowRewardedVideo"), 0);
        EXPECT_EQ(OpenScreens(), (std::vector<std::string>{"GameOver", "NoAdPopup"}));
        EXPECT_EQ(Total(), before);
        // The reward is neither paid nor lost, so the player can still collect it after closing
        // the popup.
        EXPECT_TRUE(screen->RewardPending());
        // Closes the popup and then the screen beneath it, so that the second case starts with
        // neither open.
        canvas.controller->DestroyScreen("NoAdPopup", true, false);
        canvas.controller->DestroyScreen("GameOver", true, false);
        Step(20);
    }
    EXPECT_TRUE(paid.empty());
}

// The open screens are compared as a whole list, so the key may neither close this screen nor
// bring up another, such as the exit popup.
TEST_F(GameOverTest, TheBackKeyDoesNothingHere) {
    EndRun(40.0f, false);
    const std::int32_t before = Total();
    PressKey(engine::KeyCode::Escape);
    Step(20);
    EXPECT_EQ(OpenScreens(), std::vector<std::string>{"GameOver"});
    EXPECT_EQ(Total(), before);
}

// The run makes 98765 metres and a bonus of 49383, so 148148 coins, and 740740 at five times. The
// figures must have finished counting before the rectangles are measured, as shorter texts could
// hide an overlap.
TEST_F(GameOverTest, NothingReachesIntoTheBannerStripOrOffTheScreenAndThePicturesDiffer) {
    FixMultiplier(5);
    EndRun(98765.4f, true);  // five digits and the badge: the widest the figures get in practice
    Settle();
    engine::UiAtlas& atlas = world().Extension<engine::UiSystem>().atlas();
    ASSERT_EQ(screen->buttonSprites.size(), 3u);
    // Looks the name up in the atlas, where a negative result means there is no such picture;
    // differing names alone would not show that.
    for (const std::string& sprite : screen->buttonSprites) EXPECT_GE(atlas.FindSprite(sprite), 0) << sprite;
    EXPECT_NE(screen->buttonSprites[0], screen->buttonSprites[1]);
    EXPECT_NE(screen->buttonSprites[1], screen->buttonSprites[2]);
    EXPECT_NE(screen->buttonSprites[0], screen->buttonSprites[2]);

    int checked = 0;
    for (engine::Graphic* graphic : screen->gameObject().GetComponentsInChildren<engine::Graphic>()) {
        if (graphic->Name() == "Dim") continue;  // the backdrop covers the whole screen, banner strip too
        const engine::Rect r = static_cast<const engine::RectTransform&>(graphic->transform()).screenRect();
        // The banner strip takes up the lowest part of the screen, from y = 0 up to kBannerHeight,
        // so a lower edge at or above that height clears it.
        EXPECT_GE(r.y, Zephyrcraft::HouseAdNetwork::kBannerHeight) << graphic->Name() << " reaches into the banner strip";
        EXPECT_GE(r.x, 0.0f) << graphic->Name();
        EXPECT_LE(r.x + r.width, 1080.0f) << graphic->Name();
        EXPECT_LE(r.y + r.height, 1920.0f) << graphic->Name();
        ++checked;
    }
    // Guards against an empty pass: if the search found few or no graphics, the loop above would
    // check next to nothing and still succeed.
    EXPECT_GT(checked, 20);
}

}  // namespace
