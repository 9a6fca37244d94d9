// The runner on the real game, headless: the splash, the menu with its consent popup on a fresh
// save, and the moves that reach them through the engine's input.
#include "game/play/script_runner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"
#include "game/play/play_bot.hpp"
#include "game/play/play_report.hpp"
#include "game/play/play_session.hpp"
#include "services/local_services.hpp"

namespace {

using nlohmann::json;

class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunnerTest() {
        stderrWas_ = engine::Debug::StderrEnabled();
        engine::Debug::SetStderrEnabled(false);
        Zephyrcraft::PlaySessionOptions options;
        options.seed = 5;
        Start(options);
    }
    ~ScriptRunnerTest() override {
        End();
        engine::Debug::SetStderrEnabled(stderrWas_);
    }
    // A new game (on a fresh save) with these options.
    void Start(const Zephyrcraft::PlaySessionOptions& options) {
        End();
        out_.str("");
        session_.emplace(options);
        report_.emplace(session_->world(), &out_);
        report_->FollowAds(session_->services().ads());
        runner_.emplace(*session_, *report_);
    }
    void End() {
        runner_.reset();
        report_.reset();
        session_.reset();
    }

    bool Run(const std::string& script) { return runner_->Run(Zephyrcraft::ParseScript(script)); }

    // Parses the whole output again on each call and returns the matching events since the fixture
    // was built, not since the last Run. A line that is not JSON throws and fails the test.
    std::vector<json> Lines(const std::string& event) const {
        std::vector<json> lines;
        std::istringstream in(out_.str());
        for (std::string line; std::getline(in, line);) {
            json j = json::parse(line);
            if (j["event"] == event) lines.push_back(std::move(j));
        }
        return lines;
    }
    std::vector<std::string> Screens() const {
        std::vector<std::string> out;
        for (const json& j : Lines("screen")) out.push_back(j["name"].get<std::string>() + (j["open"] ? " open" : " closed"));
        return out;
    }
    double Now() { return session_->world().time().timeAsDouble(); }

    std::ostringstream out_;
    std::optional<Zephyrcraft::PlaySession> session_;
    std::optional<Zephyrcraft::PlayReport> report_;
    std::optional<Zephyrcraft::ScriptRunner> runner_;
    bool stderrWas_ = true;
};

TEST_F(ScriptRunnerTest, ClicksThroughTheConsentPopupAndStartsARun) {
    // The start button sits under the popup until the popup is answered; until run_start counts
    // the one the click raised.
    ASSERT_TRUE(Run("click PersonalizeAd/YesButton\n"
                    "click TapToSlideButton\n"
                    "until run_start 1\n"
                    "until screen\n"
                    "wait 1\n"))
        << out_.str();
    EXPECT_EQ(Screens(), (std::vector<std::string>{"MainMenu open", "PersonalizeAd open", "PersonalizeAd closed",
                                                   "Hud open", "MainMenu closed"}))
        << out_.str();
    EXPECT_EQ(Lines("run_start").size(), 1u);
    EXPECT_TRUE(Lines("error").empty()) << out_.str();
    // The start button is gone with the menu: a click on it waits its ten seconds and fails.
    const double before = Now();
    EXPECT_FALSE(Run("# the menu has closed\nclick MainMenu/TapToSlideButton"));
    EXPECT_GE(Now() - before, Zephyrcraft::kClickWaitSeconds);
    const std::vector<json> errors = Lines("error");
    // Exactly one error, because the first script was checked to have logged none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["message"],
              "line 2: click MainMenu/TapToSlideButton: no button \"TapToSlideButton\" became clickable on \"MainMenu\" "
              "within 10 s");
}

// The consent answered, a run started and the arrow swinging on the HUD.
constexpr const char* kToTheArrow =
    "click PersonalizeAd/YesButton\n"
    "click TapToSlideButton\n"
    "until run_start 1\n"
    "wait 1.2\n";

// A player's keys do nothing: a key after the tap leaves the tap's launch, and R in flight resets
// nothing. A game started for development takes both.
TEST_F(ScriptRunnerTest, TheDevelopmentKeysWorkOnlyInAGameStartedForThem) {
    std::string tapped;
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "--dev" : "a player's game");
        Zephyrcraft::PlaySessionOptions options;
        options.seed = 5;
        options.dev = dev;
        Start(options);
        ASSERT_TRUE(Run(std::string(kToTheArrow) + "tap\nkey E\nkey T\nuntil launch 5\nwait 0.5\nkey R\nwait 1\n"))
            << out_.str();
        const std::vector<json> launches = Lines("launch");
        ASSERT_EQ(launches.size(), 1u) << out_.str();
        const std::string type = launches[0]["launch_type"];
        if (!dev) {
            tapped = type;
            ASSERT_NE(tapped, "Totally_Epic") << "the tap's band must differ from the last key's for the keys to show";
        } else {
            EXPECT_EQ(type, "Totally_Epic");
        }
        const std::vector<std::string> screens = Screens();
        EXPECT_EQ(std::count(screens.begin(), screens.end(), "Hud closed"), dev ? 1 : 0) << out_.str();
    }
}

// R in flight (a development key) resets the run before it scored: it earned nothing, so the menu
// opens, not a game over whose buttons would have nothing to pay; the next run plays and collects.
TEST_F(ScriptRunnerTest, ARunResetInFlightGoesBackToTheMenuAndTheNextRunCollects) {
    Zephyrcraft::PlaySessionOptions options;
    options.seed = 5;
    options.dev = true;
    Start(options);
    ASSERT_TRUE(Run(std::string(kToTheArrow) +
                    "key O\n"
                    "until launch 5\n"
                    "wait 0.5\n"
                    "key R\n"
                    "until screen 5\n"
                    "click MainMenu/TapToSlideButton\n"
                    "until run_start 1\n"
                    "wait 1.2\n"
                    "key O\n"
                    "until landing 60\n"
                    "until game_over 30\n"
                    "click GameOver/CollectButton\n"
                    "until coins 5\n"))
        << out_.str();
    EXPECT_TRUE(Lines("error").empty()) << out_.str();
    const std::vector<std::string> screens = Screens();
    // The reset closed the HUD and opened the menu; only the second run's end opened the game over.
    const auto reset = std::find(screens.begin(), screens.end(), "Hud closed");
    ASSERT_NE(reset, screens.end()) << out_.str();
    EXPECT_NE(std::find(reset, screens.end(), "MainMenu open"), screens.end()) << out_.str();
    EXPECT_EQ(std::count(screens.begin(), screens.end(), "GameOver open"), 1) << out_.str();
    EXPECT_EQ(Lines("launch").size(), 2u) << out_.str();
    EXPECT_EQ(Lines("landing").size(), 1u) << "the reset run never landed";
    EXPECT_EQ(Lines("game_over").size(), 1u);
    const std::vector<json> collects = Lines("collect");
    ASSERT_EQ(collects.size(), 1u);
    EXPECT_EQ(collects[0]["amount"], Lines("game_over")[0]["default_reward"]);
}

// An ad network whose every show fails (--ads fail) never holds the bot on the game over: a collect
// whose interstitial failed pays and goes on, a failed video leaves the plain collect. Past the
// third game over the interstitials come into it.
TEST_F(ScriptRunnerTest, TheBotPlaysOnWhenEveryAdFailsToShow) {
    Zephyrcraft::PlaySessionOptions options;
    options.seed = 4;
    options.adMode = Zephyrcraft::AdMode::Fail;
    Start(options);
    Zephyrcraft::PlayBot bot(*runner_, 4);
    int interstitialsFailed = 0;
    for (int run = 1; run <= 6; ++run) {
        Zephyrcraft::BotRun done;
        std::string why;
        ASSERT_TRUE(bot.PlayRun(run, done, why)) << "run " << run << ": " << why;
        EXPECT_GT(done.reward, 0) << run;
    }
    for (const json& ad : Lines("ad"))
        if (ad["format"] == "interstitial" && ad["what"] == "failed") ++interstitialsFailed;
    EXPECT_GT(interstitialsFailed, 0) << "no interstitial came into the runs";
    const std::vector<json> collects = Lines("collect");
    ASSERT_EQ(collects.size(), 6u);
    for (const json& c : collects) EXPECT_FALSE(c["interstitial"].get<bool>()) << c.dump();
}

TEST_F(ScriptRunnerTest, StepsThatCannotBeDoneSayWhyAndTheRunStops) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The cases share one session and their order counts: quit ends the game, so its case has to
    // be last. In "until landing 2" the number is the time limit in seconds.
    const Case cases[] = {
        {"wait 0.5\nuntil landing 2\ntap", "line 2: until landing 2: no landing event within 2 s"},
        {"shot menu.png", "line 1: shot menu.png: a screenshot needs a window; this run is headless"},
        {"click PersonalizeAd/NoSuchButton", "line 1: click PersonalizeAd/NoSuchButton: no button \"NoSuchButton\" became clickable on \"PersonalizeAd\" within 10 s"},
        {"quit\ntap", "line 2: tap: the game ended before this step"},
    };
    // Errors pile up in the output, so the total must grow by exactly one per case. A second error
    // from the steps after the failed one would break the count.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_FALSE(Run(c.script));
        const std::vector<json> errors = Lines("error");
        ASSERT_EQ(errors.size(), ++seen);
        EXPECT_EQ(errors.back()["message"], c.message);
    }
    EXPECT_TRUE(session_->Ended());
}

}  // namespace
