/*
 * Checks the game scene as it is really built, and the reader of the data it is built from. The
 * scene tests set preferences and gravity first, then register and load the scene, step frames and
 * click, and read the result from the manager, the player, the open screens and the scripted
 * analytics. The data tests need no world: they read the shipped JSON, or a spoiled copy of it,
 * and compare the figures or the refusal's message. A scene must be registered before it is
 * loaded, and what it reads while being built must be set before the load.
 */
#include "game/scenes/gameplay_scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/resources.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/game_manager.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/player/arrow.hpp"
#include "game/player/launch.hpp"
#include "game/player/player_controller.hpp"
#include "game/progression/bonus_controller.hpp"
#include "game/progression/boost_controller.hpp"
#include "game/progression/coin_controller.hpp"
#include "game/progression/environment_manager.hpp"
#include "game/progression/gear_controller.hpp"
#include "game/progression/gear_mile_stone.hpp"
#include "game/progression/jetpack_controller.hpp"
#include "game/progression/jetpack_milestone.hpp"
#include "game/progression/offline_bonus_controller.hpp"
#include "game/progression/probablity_calculation.hpp"
#include "game/progression/ramp_controller.hpp"
#include "game/scenes/scene_data.hpp"
#include "game/scenes/splash_scene.hpp"
#include "game/screens/ui_game_over.hpp"
#include "game/screens/ui_settings.hpp"
#include "game/screens/version_displayer.hpp"
#include "lumenfox/gui/canvas_controller.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "services/ads/ad_manager.hpp"
#include "services/ads/scripted_ad_network.hpp"
#include "services/analytics/analytics_handler.hpp"
#include "services/analytics/scripted_analytics_service.hpp"
#include "services/cloud/cloud_handler.hpp"
#include "tests/game/scenes/gameplay_fixture.hpp"

namespace {

using Zephyrcraft::GameManager;

// The game from its first scene: the splash, then after its second the game scene.
using GameplaySceneTest = testsupport::GameplayFixture;

// One build walks the whole start: the hand-over, the wiring, the menu, the consent popup.
TEST_F(GameplaySceneTest, TheSplashHandsOverToAWiredSceneWhoseMenuOpensAndTakesTheStart) {
    // Both scenes are registered before the first load, since the splash moves on to the game
    // scene by itself while frames pass.
    Zephyrcraft::RegisterSplashScene(world().scenes(), "test");
    Zephyrcraft::RegisterGameplayScene(world().scenes(), Zephyrcraft::ReadGameSettings());
    ASSERT_TRUE(world().scenes().LoadSceneNow(Zephyrcraft::kSplashScene));
    // 0.9 s is 54 frames, and the 12 that follow make 66, or 1.1 s, so the two checks stand on
    // either side of the splash's one second.
    Seconds(0.9f);
    EXPECT_EQ(world().scenes().ActiveSceneName(), "Splash");
    EXPECT_EQ(world().FindObjectOfType<GameManager>(true), nullptr);
    Seconds(0.2f);
    // Fatal, unlike the check of the splash's name, because all that follows reads the new scene.
    ASSERT_EQ(world().scenes().ActiveSceneName(), "Gameplay");

    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    // EXPECT rather than ASSERT here, so that one run lists each missing reference instead of
    // stopping at the first.
    EXPECT_NE(manager->playerController.Get(), nullptr);
    EXPECT_NE(manager->boostController.Get(), nullptr);
    EXPECT_NE(manager->rampController.Get(), nullptr);
    EXPECT_NE(manager->bonusController.Get(), nullptr);
    EXPECT_NE(manager->offlineBonusController.Get(), nullptr);
    EXPECT_NE(manager->coinController.Get(), nullptr);
    EXPECT_NE(manager->gearController.Get(), nullptr);
    EXPECT_NE(manager->jetpackController.Get(), nullptr);
    EXPECT_NE(manager->cloudHandler.Get(), nullptr);
    EXPECT_NE(manager->probablityCalculation.Get(), nullptr);
    EXPECT_NE(manager->gearMileStone.Get(), nullptr);
    EXPECT_NE(manager->jetpackMilestone.Get(), nullptr);
    EXPECT_NE(manager->gearBox.Get(), nullptr);
    EXPECT_NE(manager->gearBoxParticleSystem.Get(), nullptr);
    EXPECT_GT(manager->gameRorationValue, 0.0f);
    // The tuning was loaded when the manager woke: the shipped table's ramp price step.
    EXPECT_GT(Zephyrcraft::Constant::RAMP_UPDATE_COIN_VALUE, 0);
    EXPECT_NE(Zephyrcraft::AdManager::Instance(), nullptr);
    EXPECT_NE(Zephyrcraft::AnalyticsHandler::instance(), nullptr);

    Zephyrcraft::PlayerController& player = *manager->playerController.Get();
    ASSERT_NE(player.targetObjectTF.Get(), nullptr);
    ASSERT_NE(player.startObjectTF.Get(), nullptr);
    EXPECT_NE(player.bestScore.Get(), nullptr);
    ASSERT_NE(player.animatedCamera.Get(), nullptr);
    ASSERT_NE(player.mainCamera.Get(), nullptr);
    // Just one of the two cameras is on while the menu waits: the animated one.
    EXPECT_TRUE(player.animatedCamera.Get()->activeSelf());
    EXPECT_FALSE(player.mainCamera.Get()->activeSelf());
    // The launch needs the target far enough ahead of the start (d * tan(10 degrees) > 1).
    EXPECT_GT(player.TargetPosition().z - player.startObjectTF.Get()->position().z, 6.0f);
    EXPECT_EQ(player.transform().position().x, 0.0f) << "the track runs in the plane x = 0";
    EXPECT_EQ(player.startPos.x, 0.0f);

    // The ramp's end and the ground under the longest run: the ground snap's ray down from any
    // point of the run ends on "Ground", its top just below the slide-out's height.
    engine::GameObject* finish = world().FindWithTag("Finish");
    ASSERT_NE(finish, nullptr);
    ASSERT_NE(finish->GetComponent<engine::BoxCollider>(), nullptr);
    // A trigger reports the crossing without blocking it, so the character can pass through the
    // ramp's end; a solid box would stop the slide there.
    EXPECT_TRUE(finish->GetComponent<engine::BoxCollider>()->isTrigger());
    const Zephyrcraft::GameplaySceneData data = Zephyrcraft::ReadGameplaySceneData();
    // The two figures are what one upgrade step adds to the angle and to the jetpack. Gravity is
    // left at the tuning's default.
    const float longest = Zephyrcraft::LongestRun(
        data, {Zephyrcraft::Constant::ANGLE_UPDATE_VALUE, Zephyrcraft::Constant::JETPACK_UPDATE_VALUE});
    // The samples run from near the start to the very end of the longest run, so ground that stops
    // short fails at the last z.
    for (float z : {10.0f, 250.0f, 22100.0f, longest}) {
        // From y = 60 the ray reaches down to -440. Other colliders may lie under it too, so the
        // checks below take the last hit of the list as the ground, not the first.
        auto hits = engine::Physics::RaycastAll({0.0f, 60.0f, z}, {0.0f, -1.0f, 0.0f}, 500.0f);
        ASSERT_FALSE(hits.empty()) << z;
        EXPECT_TRUE(hits.back().collider()->gameObject().CompareTag("Ground")) << z;
        // The ball's origin rides half a unit above what it rests on: a ground top at -4.2 gives
        // -4.2 + 0.5 = -3.7.
        EXPECT_NEAR(hits.back().point.y + 0.5f, -3.7f, 0.01f) << z;
    }

    auto* environment = world().FindObjectOfType<Zephyrcraft::EnvironmentManager>();
    ASSERT_NE(environment, nullptr);
    EXPECT_GT(environment->allBgReferance.size(), 4u);
    // The first segment is on from the start and needs no load distance, so there is one distance
    // fewer than segments: six segments go with five distances.
    EXPECT_EQ(environment->instantiateDistance.size(), environment->allBgReferance.size() - 1);
    EXPECT_EQ(environment->allBg.size(), 1u) << "segment 0 on at the start";

    // Every gear and jetpack wears a print of its own, and the character wears gear 0.
    auto distinct = [](const std::vector<std::shared_ptr<engine::Texture>>& textures) {
        // Compares the pixels, not the pointers, so two separate textures with the same picture
        // count as one.
        std::set<std::vector<std::uint8_t>> pixels;
        for (const auto& t : textures) pixels.insert(t->pixels());
        return pixels.size();
    };
    Zephyrcraft::GearController& gears = *manager->gearController.Get();
    // A copy, so that joining the other two lists to it leaves the controller's own list as it
    // was.
    std::vector<std::shared_ptr<engine::Texture>> all = gears.tShirtTextureList;
    all.insert(all.end(), gears.hoodieTextureList.begin(), gears.hoodieTextureList.end());
    all.insert(all.end(), gears.sweaterTextureList.begin(), gears.sweaterTextureList.end());
    EXPECT_EQ(all.size(), 18u);
    // Counted over all three garments together, so a print shared between, say, a hoodie and a
    // sweater is found as well.
    EXPECT_EQ(distinct(all), 18u);
    EXPECT_EQ(distinct(manager->jetpackController.Get()->tJetpackTextureList), 9u);
    ASSERT_NE(gears.tShirt.Get(), nullptr);
    EXPECT_TRUE(gears.tShirt.Get()->gameObject().activeInHierarchy());
    EXPECT_FALSE(gears.hoodie.Get()->gameObject().activeInHierarchy());
    // Compares texture objects this time: the shirt has to wear the very entry 0 of the list.
    EXPECT_EQ(gears.tShirt.Get()->material().mainTexture(), gears.tShirtTextureList[0]);

    // The menu is open at once; the consent popup of a fresh save a second later.
    Step();
    EXPECT_TRUE(Has(OpenScreens(), "MainMenu"));
    EXPECT_FALSE(Has(OpenScreens(), "PersonalizeAd"));
    // These 63 frames carry the scene past the popup's delay of a second. The check before them
    // shows that it did not open together with the menu.
    Seconds(1.05f);
    EXPECT_TRUE(Has(OpenScreens(), "PersonalizeAd"));
}

// The scene takes the settings it was registered with, read once when the game started, and
// reads no settings file of its own at each load: the ad key, the addresses and the tag handed
// over are the ones the scene's components hold.
TEST_F(GameplaySceneTest, TheSceneIsBuiltWithTheSettingsHandedToItAtEachLoad) {
    // Starts from the shipped settings and changes three fields to values no file holds, so
    // finding them in the components shows that they came from the registration.
    Zephyrcraft::GameSettings handed = Zephyrcraft::ReadGameSettings();
    handed.adAppKey = "handed-key";
    handed.termsOfServiceUrl = "https://handed.example/terms";
    handed.versionTag = "handed";
    Zephyrcraft::RegisterGameplayScene(world().scenes(), handed);
    // One registration serves both loads. The second pass fails if building the scene used up the
    // settings or fell back to others.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(world().scenes().LoadSceneNow(Zephyrcraft::kGameplayScene));
        Step(1);
        // This local hides the fixture's member of the same name: here it is the scene's
        // component, not the scripted network. It is looked up again at each load, as the load
        // builds the scene anew.
        auto* ads = world().FindObjectOfType<Zephyrcraft::AdManager>(true);
        ASSERT_NE(ads, nullptr);
        EXPECT_EQ(ads->appKey, "handed-key") << "load " << load;
        auto* settings = world().FindObjectOfType<Zephyrcraft::UiSettings>(true);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->termsOfServiceUrl, "https://handed.example/terms");
        auto* version = world().FindObjectOfType<Zephyrcraft::VersionDisplayer>(true);
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->versionText, "handed");
    }
}

// A click on the start button is handled on the scene's first interactive frames.
TEST_F(GameplaySceneTest, TheMenusStartButtonStartsARun) {
    // Marks the consent popup as already shown, as the text "True" and before the load, so that it
    // does not open over the menu during the test.
    engine::PlayerPrefs::SetString(Zephyrcraft::Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "True");
    Zephyrcraft::RegisterGameplayScene(world().scenes(), Zephyrcraft::ReadGameSettings());
    ASSERT_TRUE(world().scenes().LoadSceneNow(Zephyrcraft::kGameplayScene));
    Step(2);
    ASSERT_TRUE(Has(OpenScreens(), "MainMenu"));
    PressStart();
    // The HUD is expected right at the click, while the menu may still be open until its animation
    // ends; that is why the menu is checked only a second later.
    EXPECT_TRUE(Has(OpenScreens(), "Hud"));
    // The menu closes with its exit animation.
    Seconds(1.0f);
    EXPECT_FALSE(Has(OpenScreens(), "MainMenu"));
}

// The scene's ground and the run's launch read the world's gravity through one launch: under a
// lighter gravity the flights grow longer, the ground grows with them, and the launch the tap
// computes is the one the reach was worked out from.
TEST_F(GameplaySceneTest, UnderAnotherGravityTheGroundReachesPastTheLongestRunTheLaunchGives) {
    const Zephyrcraft::GameplaySceneData data = Zephyrcraft::ReadGameplaySceneData();
    // Only the two upgrade steps are given, so gravityY keeps its default, which the loop uses to
    // tell the shipped case from the others.
    const Zephyrcraft::ReachTuning shipped{Zephyrcraft::Constant::ANGLE_UPDATE_VALUE,
                                           Zephyrcraft::Constant::JETPACK_UPDATE_VALUE};
    for (float gravity : {-9.81f, -3.0f, -1.5f}) {
        SCOPED_TRACE(gravity);
        Zephyrcraft::ReachTuning tuning = shipped;
        tuning.gravityY = gravity;
        const float longest = Zephyrcraft::LongestRun(data, tuning);
        // The default gravity is left out of this check, since its run cannot be 1000 longer than
        // itself.
        if (gravity != shipped.gravityY) {
            // Without this margin, ground sized for the shipped gravity might reach far enough
            // anyway, and the test would pass without the ground having grown.
            ASSERT_GT(longest, Zephyrcraft::LongestRun(data, shipped) + 1000.0f) << "the case must outrun the shipped ground";
        }

        // Gravity is set before the load because the ground is sized while the scene is built; a
        // change afterwards would come too late for it.
        world().Extension<engine::PhysicsWorld>().gravity({0.0f, gravity, 0.0f});
        Zephyrcraft::RegisterGameplayScene(world().scenes(), Zephyrcraft::ReadGameSettings());
        ASSERT_TRUE(world().scenes().LoadSceneNow(Zephyrcraft::kGameplayScene));
        // Makes sure the load left the gravity alone, as the comparisons below rest on it.
        ASSERT_FLOAT_EQ(engine::Physics::gravity().y, gravity);
        // The ground's collider is a plane; its drawn grass is what must run on past the landing.
        engine::GameObject* ground = world().Find("Ground");
        ASSERT_NE(ground, nullptr);
        // Starts far behind any chunk, so that if none is named "Grass" the check fails instead of
        // passing on a leftover zero.
        float grassEnd = -1e9f;
        // Takes a chunk's position as its middle and five units for each unit of scale as half its
        // length: at z 500 with scale 20 it ends at 500 + 20 * 5 = 600. The farthest end counts,
        // whatever the order of the children.
        for (engine::GameObject* chunk : ground->children())
            if (chunk->Name() == "Grass")
                grassEnd = std::max(grassEnd, chunk->transform().position().z + chunk->transform().localScale().z * 5.0f);
        EXPECT_GT(grassEnd, longest);

        // The best tap from the ramp's least angle: the velocity the reach starts its flights with.
        auto* player = world().FindObjectOfType<Zephyrcraft::PlayerController>(true);
        ASSERT_NE(player, nullptr);
        // The tap is made directly on the player, with no run started, because only the velocity
        // it computes is wanted.
        player->TapIvaluation(Zephyrcraft::LaunchType::Totally_Epic);
        const engine::Vector3 start = player->startObjectTF.Get()->position();
        const engine::Vector3 target = player->TargetPosition();
        // The launch aims past the target by the push of the best kind, so the distance is target
        // plus push less start: with target 40, push 5 and start 2 it is 43.
        const float d = target.z + Zephyrcraft::BestLaunchKind().push - start.z;
        const engine::Vector3 expected = Zephyrcraft::LaunchVelocity(d, Zephyrcraft::Constant::MIN_LAUNCH_ANGLE, gravity);
        // The length of the difference is bounded, so no single component can be off by more than
        // 0.001 either.
        EXPECT_NEAR(glm::distance(player->projectileVelocity, expected), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(player->launchFigures.gravity, gravity);
    }
}

// The tap on the HUD's arrow after the start: the rating shows, and the slide it runs on the arrow
// finishes although its last step hides the tap area the arrow sits on: the character slides off
// down the ramp, sped up.
TEST_F(GameplaySceneTest, ATapAfterTheStartRunsTheWholeSlide) {
    engine::PlayerPrefs::SetString(Zephyrcraft::Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "True");
    Zephyrcraft::RegisterGameplayScene(world().scenes(), Zephyrcraft::ReadGameSettings());
    ASSERT_TRUE(world().scenes().LoadSceneNow(Zephyrcraft::kGameplayScene));
    Step(2);
    engine::GameObject* canvas = world().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    engine::GameObject* start = Descendant(*canvas, "TapToSlideButton");
    engine::GameObject* tapArea = Descendant(*canvas, "TapDetection");
    engine::GameObject* arrow = Descendant(*canvas, "Arrow");
    // All three are needed below, and Descendant gives null for a name it does not find.
    ASSERT_TRUE(start && tapArea && arrow);
    ASSERT_NE(arrow->GetComponent<Zephyrcraft::Arrow>(), nullptr);
    ClickCentreOf(*start);
    Seconds(0.6f);
    ASSERT_TRUE(arrow->activeInHierarchy()) << "the tap area shows the arrow";
    Zephyrcraft::PlayerController& player = *GameManager::Instance()->playerController.Get();
    // Were the click on the start button also taken as the launch tap, the type would be set by
    // now and the run would launch by itself.
    EXPECT_EQ(player.launchType, Zephyrcraft::LaunchType::None) << "the start button's click is no tap";
    // A point above the middle of the screen, away from the buttons: the tap counts anywhere on
    // the area, not just on the arrow.
    Click(At({0, 200}));
    ASSERT_NE(player.launchType, Zephyrcraft::LaunchType::None);
    EXPECT_NE(Descendant(*canvas, "LaunchTypeText")->GetComponent<engine::Text>()->text(), "");
    Seconds(1.0f);
    // One second after the tap the slide is still under way: the tap area is on and the last
    // step's event is not yet the latest. This keeps the later checks from passing on a slide that
    // was cut short at once.
    EXPECT_TRUE(tapArea->activeSelf());
    // rfind with position 0 matches only at the front, so it tests for a prefix. The empty case
    // comes first because back() needs an element.
    EXPECT_TRUE(analytics->events.empty() || analytics->events.back().name.rfind("UsingJetpack: ", 0) != 0);
    // Brings the time since the tap to about 1.4 s, so the slide has to end between the two groups
    // of checks.
    Seconds(0.4f);
    EXPECT_FALSE(tapArea->activeSelf());
    EXPECT_EQ(Descendant(*canvas, "LaunchTypeText")->GetComponent<engine::Text>()->text(), "");
    // Searches the whole list, since other events may have been logged after this one.
    EXPECT_TRUE(std::any_of(analytics->events.begin(), analytics->events.end(),
                            [](const auto& e) { return e.name.rfind("UsingJetpack: ", 0) == 0; }))
        << "the slide's last step ran";
    engine::Rigidbody& body = *player.myRigidbody.Get();
    // A kinematic body is not moved by forces, so the slide must have released it before the speed
    // below can come from the ramp.
    EXPECT_FALSE(body.isKinematic());
    EXPECT_GT(body.velocity().z, 20.0f) << "sped up down the ramp";
}

// In the scene as built, the game over screen hears the run's end, draws from the manager's decks,
// and its collect pays into the coin total and brings the menu back.
TEST_F(GameplaySceneTest, TheScenesGameOverScreenPaysARunsReward) {
    engine::PlayerPrefs::SetString(Zephyrcraft::Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "True");
    Zephyrcraft::RegisterGameplayScene(world().scenes(), Zephyrcraft::ReadGameSettings());
    ASSERT_TRUE(world().scenes().LoadSceneNow(Zephyrcraft::kGameplayScene));
    Step(2);
    auto* controller = Lumenfox::GUI::CanvasController::Instance();
    ASSERT_NE(controller, nullptr);
    // The cast gives null both when no such canvas exists and when it is of another class, and the
    // assert catches either.
    auto* screen = dynamic_cast<Zephyrcraft::UiGameOver*>(controller->GetAnyCanvasByName("GameOver"));
    ASSERT_NE(screen, nullptr);
    Zephyrcraft::ProbablityCalculation& decks = *GameManager::Instance()->probablityCalculation.Get();
    // The count is copied before the event, so the check asks for one more than before and does
    // not depend on where the counter starts.
    const std::int32_t seen = decks.advertisementLoopCounter;

    // Raises the event by hand with a score of 123.7 instead of flying a run, so the reward is the
    // same each time.
    Zephyrcraft::PlayerController::OnGameOver.Invoke(123.7f, false);
    EXPECT_EQ(decks.advertisementLoopCounter, seen + 1);
    EXPECT_EQ(screen->defaultCoinReward, 185);
    EXPECT_EQ(screen->multipleCoinReward, 185 * Zephyrcraft::Constant::MULTIPLIER_VALUE);
    // No run was started, so the menu is still open and has to be closed here before the game over
    // screen takes its place.
    controller->DestroyScreen("MainMenu", true, false);
    controller->LoadScreen("GameOver", true);
    Seconds(1.0f);
    engine::GameObject* collect = Descendant(screen->gameObject(), "CollectButton");
    ASSERT_NE(collect, nullptr);
    ClickCentreOf(*collect);
    Seconds(1.0f);
    // The save began empty, so the total is exactly the plain reward of 185; the multiplied one
    // must not be paid by this button.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Zephyrcraft::Constant::TOTAL_COIN, 0), 185);
    // Comparing the whole list also shows that the game over screen has closed, not just that the
    // menu is back.
    EXPECT_EQ(OpenScreens(), std::vector<std::string>{"MainMenu"});
}

// A second tap on PLAY while the menu fades out starts no second run.
TEST_F(GameplaySceneTest, ASecondTapOnTheStartButtonAsTheMenuLeavesStartsNoSecondRun) {
    engine::PlayerPrefs::SetString(Zephyrcraft::Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "True");
    Zephyrcraft::RegisterGameplayScene(world().scenes(), Zephyrcraft::ReadGameSettings());
    ASSERT_TRUE(world().scenes().LoadSceneNow(Zephyrcraft::kGameplayScene));
    Step(2);
    int starts = 0;
    // Kept in a local so the counter stays subscribed through all the clicks. Declared after the
    // number it changes, it is destroyed before it.
    const engine::Subscription counting = Zephyrcraft::PlayJournal::RunStarted.Subscribe([&] { ++starts; });
    engine::GameObject* start = Descendant(*world().Find("Canvas"), "TapToSlideButton");
    ASSERT_NE(start, nullptr);
    ClickCentreOf(*start);
    // Twenty more clicks at the same button while the menu leaves; the second that follows gives
    // any late start time to be counted.
    for (int frame = 0; frame < 20; ++frame) ClickCentreOf(*start);
    Seconds(1.0f);
    EXPECT_EQ(starts, 1);
}

// ---- Scene data ---------------------------------------------------------------------------

nlohmann::json Shipped() {
    // The function returns a value, so a fatal ASSERT cannot be used in it. If the text is
    // missing, the failure is recorded and an empty object is parsed instead of reading an empty
    // optional.
    auto text = engine::Resources::LoadText("Gameplay");
    EXPECT_TRUE(text.has_value());
    return nlohmann::json::parse(text ? text->Text() : std::string("{}"));
}

TEST(GameplaySceneData, TheShippedDataReadsAndItsMilestonesGrowWithinTheReach) {
    const Zephyrcraft::GameplaySceneData data = Zephyrcraft::ReadGameplaySceneData();
    // Fatal, because the loop below indexes from the end of both lists and would run out of bounds
    // on a short one.
    ASSERT_EQ(data.gearMilestones.size(), 18u);
    ASSERT_EQ(data.jetpackMilestones.size(), 9u);
    // The reach the shipped tuning gives at the upgrades' limit (0.2 degrees, 0.05 s a step).
    const float reach = Zephyrcraft::LongestRun(data, {0.2f, 0.05f});
    EXPECT_GT(reach, 22100.0f) << "the completion message must be reachable";
    // With both upgrade steps at zero the run must be shorter, which shows that the reach really
    // takes the upgrades into account.
    EXPECT_LT(Zephyrcraft::LongestRun(data, {0.0f, 0.0f}), reach);
    for (const auto* list : {&data.gearMilestones, &data.jetpackMilestones}) {
        // Entry n - 2 is the last a run must pass; each step no shorter than the one before.
        EXPECT_LT((*list)[list->size() - 2], reach);
        // Starts at 2 because a step is compared with the one before it: 100, 300, 600 passes with
        // 300 >= 200, while 100, 300, 450 fails with 150 < 200.
        for (std::size_t k = 2; k < list->size(); ++k)
            EXPECT_GE((*list)[k] - (*list)[k - 1], (*list)[k - 1] - (*list)[k - 2]) << k;
    }
}

// One way to break the shipped data: what describes it when the reader wrongly accepts it, spoil
// changes the parsed document in place, and field is a piece of text the error message must
// contain.
struct BadData {
    const char* what;
    std::function<void(nlohmann::json&)> spoil;
    const char* field;  // as the refusal names it
};

class GameplaySceneDataErrors : public ::testing::TestWithParam<BadData> {};

// Each row parses the shipped text afresh, so one row's damage never reaches another. The spoiled
// document is written back to text, so the reader takes it through its full path, parsing
// included. Only std::invalid_argument is caught; an exception of another type fails the test.
TEST_P(GameplaySceneDataErrors, RefuseNamingTheFileAndTheField) {
    nlohmann::json data = Shipped();
    GetParam().spoil(data);
    try {
        Zephyrcraft::ReadGameplaySceneData(data.dump(), "Gameplay.json");
        FAIL() << "accepted: " << GetParam().what;
    } catch (const std::invalid_argument& e) {
        const std::string message = e.what();
        // The name handed to the reader has to stand at the very front of the message; the field
        // may come anywhere in it.
        EXPECT_EQ(message.rfind("Gameplay.json: ", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().field), std::string::npos) << message;
    }
}

// Each row expects the message for its own fault, even where the damage breaks a second rule:
// emptying the hoodies also leaves fewer than 18 gears, yet the message must name gears.hoodie.
// The shipped data has six segments. Erasing index 4 twice therefore leaves four, as the sixth
// moves down to index 4 after the first erase, and an island in segment 6 is the first out of
// range.
INSTANTIATE_TEST_SUITE_P(
    Table, GameplaySceneDataErrors,
    ::testing::Values(
        BadData{"a gear too few", [](auto& d) { d["gearMilestones"].erase(0); }, "gearMilestones: needs 18"},
        BadData{"milestones out of order", [](auto& d) { d["gearMilestones"][3] = 10; }, "gearMilestones[3]"},
        BadData{"a milestone as text", [](auto& d) { d["jetpackMilestones"][0] = "350"; }, "jetpackMilestones[0]: not a number"},
        BadData{"no jetpack milestones", [](auto& d) { d.erase("jetpackMilestones"); }, "jetpackMilestones: missing"},
        BadData{"four segments", [](auto& d) { d["environment"]["segments"].erase(4); d["environment"]["segments"].erase(4); },
                "environment.segments: needs more than four"},
        BadData{"a segment of no length", [](auto& d) { d["environment"]["segments"][2]["length"] = 0; },
                "environment.segments[2].length"},
        BadData{"too many high clouds", [](auto& d) { d["environment"]["segments"][1]["highClouds"] = 101; },
                "environment.segments[1].highClouds: not a whole number from 0 to 100"},
        BadData{"a load distance too many", [](auto& d) { d["environment"]["instantiateDistance"].push_back(9000); },
                "environment.instantiateDistance"},
        BadData{"a lap shorter than its loads", [](auto& d) { d["environment"]["gameRorationValue"] = 100; },
                "environment.gameRorationValue"},
        BadData{"an island of no segment", [](auto& d) { d["environment"]["islands"][0]["segment"] = 6; },
                "environment.islands[0].segment"},
        BadData{"a flat ramp", [](auto& d) { d["ramp"]["size"][1] = 0; }, "ramp.size"},
        BadData{"a target behind the start", [](auto& d) { d["ramp"]["targetZ"] = 2; }, "ramp.targetZ"},
        BadData{"a hop point of two numbers", [](auto& d) { d["ramp"]["startPos"] = {0, 72}; }, "ramp.startPos"},
        BadData{"no ground width", [](auto& d) { d["ground"].erase("width"); }, "ground.width: missing"},
        BadData{"a fisheye menu camera", [](auto& d) { d["cameras"]["menu"]["fieldOfView"] = 170; }, "cameras.menu.fieldOfView"},
        BadData{"a short colour", [](auto& d) { d["gears"]["hoodie"][1]["base"] = "#12"; }, "gears.hoodie[1].base"},
        BadData{"an unknown print", [](auto& d) { d["gears"]["sweater"][0]["pattern"] = "paisley"; }, "gears.sweater[0].pattern"},
        BadData{"seventeen gears", [](auto& d) { d["gears"]["tShirt"].erase(0); }, "gears: needs 18"},
        BadData{"a garment model without gears", [](auto& d) { d["gears"]["hoodie"] = nlohmann::json::array(); }, "gears.hoodie"},
        BadData{"eight jetpacks", [](auto& d) { d["jetpacks"].erase(8); }, "jetpacks: needs 9"},
        BadData{"a jetpack without a flame", [](auto& d) { d["jetpacks"][4].erase("flame"); }, "jetpacks[4].flame"},
        BadData{"not an object", [](auto& d) { d = nlohmann::json::array({1, 2}); }, "not a JSON object"},
        // Lists that build a prop or a model for each entry are bounded, and so is every text.
        BadData{"a hundred segments",
                [](auto& d) {
                    // The added entries are copies of the first, sound in themselves, so only
                    // their number can be refused.
                    auto& segments = d["environment"]["segments"];
                    while (segments.size() < 100) segments.push_back(segments[0]);
                },
                "environment.segments: has 100 entries, more than 64"},
        BadData{"two thousand islands",
                [](auto& d) {
                    // Grows the list to exactly 2000, the count the message must report against
                    // the limit of 1024.
                    auto& islands = d["environment"]["islands"];
                    while (islands.size() < 2000) islands.push_back(islands[0]);
                },
                "environment.islands: has 2000 entries, more than 1024"},
        BadData{"a segment name of 100 KB", [](auto& d) { d["environment"]["segments"][3]["name"] = std::string(100000, 's'); },
                "environment.segments[3].name: a text of 100000 bytes, more than the 4096"}));

TEST(GameplaySceneData, TextThatIsNotJsonIsRefusedAtItsLine) {
    try {
        // On the third line two spaces, the 2 and a comma fill columns 1 to 4, so the second
        // comma, where a value should stand, is at column 5.
        Zephyrcraft::ReadGameplaySceneData("{\n  \"gearMilestones\": [1,\n  2,,", "Gameplay.json");
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        // Only the front of the message is compared, which leaves the rest of the parser's wording
        // free to change.
        EXPECT_EQ(std::string(e.what()).rfind("Gameplay.json: line 3, column 5: syntax error", 0), 0u) << e.what();
    }
}

}  // namespace
