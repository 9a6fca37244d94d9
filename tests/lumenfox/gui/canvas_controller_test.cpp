/*
 * Checks the controller that opens, closes, stacks and lists screens, together with the registry
 * of controllers, the stack container and the enumerations of screen and control names. Most tests
 * use three screens collected by one controller as it wakes; they act through the controller and
 * read back its open list, its stack, the canvas groups and the sibling order. The open list and
 * the stack are separate: a screen can be in both, and closing it can leave its stack entry
 * behind. The registry is a single shared instance, so controllers have to leave it again when
 * they are disabled.
 */
#include "lumenfox/gui/canvas_controller.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lumenfox/gui/c_stack.hpp"
#include "lumenfox/gui/canvas_root.hpp"
#include "lumenfox/gui/e_canvas_screen.hpp"
#include "lumenfox/gui/e_exit_popup.hpp"
#include "lumenfox/gui/e_game_over.hpp"
#include "lumenfox/gui/e_main_menu.hpp"
#include "lumenfox/gui/e_no_ad_popup.hpp"
#include "lumenfox/gui/e_offline_earning.hpp"
#include "lumenfox/gui/e_personalize_ad.hpp"
#include "lumenfox/gui/e_rate_us.hpp"
#include "lumenfox/gui/e_settings.hpp"
#include "tests/lumenfox/gui/gui_fixture.hpp"

namespace {

using Lumenfox::CanvasView;
using Lumenfox::GUI::CanvasController;
using Lumenfox::GUI::CanvasRoot;
using namespace Lumenfox::GUI::Assembly::Gameplay;

// A controller over three screens, built as a scene builds it: screens first, then the controller.
class CanvasControllerTest : public guitest::GuiFixture {
protected:
    void SetUp() override {
        // Creation order gives the sibling indices 0, 1 and 2, which the tests on drawing order
        // start from. The controller comes last because it collects its views when it wakes.
        menu = &Screen("MainMenu");
        hud = &Screen("Hud");
        settings = &Screen("Settings");
        controller = &Root().AddComponent<CanvasController>();
        controller->parentCanvas(Root().GetComponent<engine::Canvas>());
    }

    // Names in list order with repeats kept, so a comparison also catches a wrong order or a
    // screen listed twice.
    std::vector<std::string> ActiveNames() const {
        std::vector<std::string> names;
        for (CanvasView* view : controller->ActiveCanvas()) names.push_back(view->gameObject().Name());
        return names;
    }
    // All three group settings must agree. A half switched group, such as an opaque one that takes
    // no input, counts as neither Shown nor Hidden.
    static bool Shown(const CanvasView& view) {
        auto* group = view.GetComponent<engine::CanvasGroup>();
        return group->alpha() == 1.0f && group->blocksRaycasts() && group->interactable();
    }
    static bool Hidden(const CanvasView& view) {
        auto* group = view.GetComponent<engine::CanvasGroup>();
        return group->alpha() == 0.0f && !group->blocksRaycasts() && !group->interactable();
    }
    // Among siblings, the higher index is drawn later and so lies in front.
    static int SiblingIndex(const CanvasView& view) { return view.transform().GetSiblingIndex(); }

    guitest::RecordingView* menu = nullptr;
    guitest::RecordingView* hud = nullptr;
    guitest::RecordingView* settings = nullptr;
    CanvasController* controller = nullptr;
};

TEST_F(CanvasControllerTest, WakingFindsEveryViewSetsItsControllerAndRegisters) {
    EXPECT_EQ(controller->allCanvasObjects(), (std::vector<CanvasView*>{menu, hud, settings}));
    for (CanvasView* view : controller->allCanvasObjects()) EXPECT_EQ(view->Controller(), controller);
    EXPECT_EQ(CanvasController::Instance(), controller);
    // The fixture sets no name, so this is the name a controller registers under by default.
    EXPECT_EQ(CanvasRoot::Instance().GetController("Main"), controller);
    EXPECT_TRUE(controller->ActiveCanvas().empty());
    // Nothing is shown before the first opening.
    EXPECT_TRUE(Hidden(*menu));
}

TEST_F(CanvasControllerTest, LoadScreenOpensOnceAndReloadingOnlyBringsToFront) {
    // Moved away from the centre on purpose, so that the check for (0, 0) below proves that
    // loading puts the screen back.
    static_cast<engine::RectTransform&>(menu->transform()).anchoredPosition({300.0f, 50.0f});
    EXPECT_EQ(controller->LoadScreen("MainMenu", true), menu);
    EXPECT_EQ(controller->LoadScreen("MainMenu", true), menu);
    EXPECT_EQ(ActiveNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_TRUE(Shown(*menu));
    EXPECT_EQ(static_cast<engine::RectTransform&>(menu->transform()).anchoredPosition(), engine::Vector2(0.0f, 0.0f));
    // The menu was created first, at index 0. With three siblings, 2 is the last place and
    // therefore the front.
    EXPECT_EQ(SiblingIndex(*menu), 2);
    EXPECT_TRUE(Hidden(*hud));
}

TEST_F(CanvasControllerTest, ReloadingAnOpenScreenDrawsItInFrontButKeepsItsListPlace) {
    controller->LoadScreen("MainMenu", true);
    controller->LoadScreen("Hud", true);
    // Front moves happen on each load: after MainMenu the order is Hud, Settings, MainMenu; after
    // Hud it is Settings, MainMenu, Hud; this third load gives Settings, Hud, MainMenu.
    controller->LoadScreen("MainMenu", true);
    EXPECT_EQ(SiblingIndex(*menu), 2);
    EXPECT_GT(SiblingIndex(*menu), SiblingIndex(*hud));
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu", "Hud"}));
    // The end of the open list is therefore not necessarily the screen drawn in front. Code that
    // uses the last entry as the current screen gets the one opened last, here Hud.
    EXPECT_EQ(controller->ActiveCanvas().back(), hud);
}

TEST_F(CanvasControllerTest, UnknownNamesLogAnErrorOnLoadAndNothingOnClose) {
    EXPECT_EQ(controller->LoadScreen("Shop", true), nullptr);
    // The cast picks the overload that takes a view. A null view is answered like an unknown name,
    // with a null result and the same message, hence two equal entries below.
    EXPECT_EQ(controller->LoadScreen(static_cast<CanvasView*>(nullptr), true), nullptr);
    EXPECT_EQ(Messages(engine::LogType::Error),
              (std::vector<std::string>{"<color=#ff1500>Canvas not available!</color>",
                                        "<color=#ff1500>Canvas not available!</color>"}));
    // Drops the two errors above, so that the empty log further down speaks for the closing calls
    // alone.
    ClearLog();
    // Hud exists but is not open. Closing it or giving it a sorting order does nothing and logs
    // nothing, since both calls act on open screens.
    controller->DestroyScreen("Hud", true, false);
    controller->SetCanvaseOrderInLayer("Hud", 5);
    EXPECT_TRUE(controller->ActiveCanvas().empty());
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(hud->GetComponent<engine::Canvas>()->overrideSorting());
}

TEST_F(CanvasControllerTest, DestroyScreenHidesAndUnlistsAndResetsTheSortingOrder) {
    controller->LoadScreen("Hud", true);
    controller->SetCanvaseOrderInLayer("Hud", 7);
    EXPECT_TRUE(hud->GetComponent<engine::Canvas>()->overrideSorting());
    // Reading the values while the screen is open makes the reset below meaningful: the order goes
    // from 7 back to 0 and the override is switched off again.
    EXPECT_EQ(hud->GetComponent<engine::Canvas>()->sortingOrder(), 7);
    // Without a CanvasAnimation the exit ends at once, animated or not.
    controller->DestroyScreen("Hud", true, false);
    EXPECT_TRUE(controller->ActiveCanvas().empty());
    EXPECT_TRUE(Hidden(*hud));
    EXPECT_FALSE(hud->GetComponent<engine::Canvas>()->overrideSorting());
    EXPECT_EQ(hud->GetComponent<engine::Canvas>()->sortingOrder(), 0);
}

TEST_F(CanvasControllerTest, PushAndPopSetScreensAsideAndBringThemBack) {
    controller->LoadScreen("MainMenu", false);
    controller->LoadScreen("Hud", false);
    // Pushing a single screen hides it and puts it on the stack but leaves it in the open list,
    // unlike PushAllActiveCanvas, which empties that list.
    controller->PushCanvas(hud);
    EXPECT_TRUE(Hidden(*hud));
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu", "Hud"}));
    controller->PushCanvas(settings);  // not open: ignored
    EXPECT_EQ(controller->canvasStack().Count(), 1u);

    // Popped while still listed: listed twice, as the operation is defined.
    controller->PopCanvas(1);
    EXPECT_TRUE(Shown(*hud));
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"MainMenu", "Hud", "Hud"}));
    // A count of zero or less pops nothing, so the list keeps its three entries.
    controller->PopCanvas(0);
    controller->PopCanvas(-3);
    EXPECT_EQ(ActiveNames().size(), 3u);
}

TEST_F(CanvasControllerTest, PushAllThenPopMoreThanTheStackHoldsRestoresTopFirst) {
    controller->LoadScreen("MainMenu", false);
    controller->LoadScreen("Hud", false);
    // Screens go onto the stack in list order, MainMenu first and Hud last, which leaves Hud on
    // top.
    controller->PushAllActiveCanvas();
    EXPECT_TRUE(controller->ActiveCanvas().empty());
    EXPECT_TRUE(Hidden(*menu));
    EXPECT_TRUE(Hidden(*hud));
    ASSERT_EQ(controller->canvasStack().Count(), 2u);

    // Asks for three with two on the stack: popping ends when the stack is empty. Since the top
    // comes off first, the restored list is Hud, MainMenu, the reverse of the order before.
    controller->PopCanvas(3);
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"Hud", "MainMenu"}));
    EXPECT_TRUE(Shown(*menu));
    EXPECT_TRUE(Shown(*hud));
    EXPECT_EQ(controller->canvasStack().Count(), 0u);
}

TEST_F(CanvasControllerTest, ClosingWithClearTakesTheScreenOffTheStack) {
    controller->LoadScreen("MainMenu", false);
    controller->PushCanvas(menu);
    // The last argument decides about the stack. With false the screen is closed and unlisted, but
    // its entry stays on the stack.
    controller->DestroyScreen("MainMenu", false, false);
    EXPECT_EQ(controller->canvasStack().Count(), 1u);
    // Closing a screen that is not open has no effect, so it must be opened again before the
    // second close can be tried.
    controller->LoadScreen("MainMenu", false);
    controller->DestroyScreen("MainMenu", false, true);
    EXPECT_EQ(controller->canvasStack().Count(), 0u);
    EXPECT_TRUE(Hidden(*menu));
}

TEST_F(CanvasControllerTest, RemoveAllDestroysOpenViewsAndHidesStackedOnes) {
    controller->LoadScreen("MainMenu", false);
    controller->LoadScreen("Hud", false);
    // Hud is now both stacked and still listed, so RemoveAllCanvas meets it twice: as a stacked
    // view to hide and reset, and as an open view to destroy.
    controller->PushCanvas(hud);
    controller->LoadScreen("Settings", false);
    controller->SetCanvaseOrderInLayer("Hud", 3);
    // Taken now because the view behind the pointer is destroyed below, while its object lives on
    // and can still be asked for components.
    engine::GameObject& settingsObject = settings->gameObject();
    engine::Canvas& hudLayer = *hud->GetComponent<engine::Canvas>();
    controller->RemoveAllCanvas();
    // The stacked view is hidden and reset at once; the open ones go at the end of the frame.
    EXPECT_FALSE(hudLayer.overrideSorting());
    // Has to be read before the step: Hud was also in the open list, so its view no longer exists
    // once the frame has ended.
    EXPECT_TRUE(Hidden(*hud));
    Step();
    EXPECT_TRUE(controller->ActiveCanvas().empty());
    EXPECT_EQ(controller->canvasStack().Count(), 0u);
    EXPECT_EQ(settingsObject.GetComponent<CanvasView>(), nullptr);  // the object stays, its view goes
    EXPECT_NE(settingsObject.GetComponent<engine::CanvasGroup>(), nullptr);
    // Every view was open (the stacked one stays listed), so none is left to list.
    EXPECT_TRUE(controller->allCanvasObjects().empty());
}

TEST_F(CanvasControllerTest, BackKeyReachesEveryViewAndOnlyTheFrontOneActs) {
    // Shows how a screen can decide for itself whether the back key is meant for it: the key
    // reaches each view, and the handler compares itself with the last entry of the open list. The
    // base handler is called first so that the key is recorded even when the screen does not act.
    struct FrontOnly : guitest::RecordingView {
        int acted = 0;
        void OnBackButton() override {
            RecordingView::OnBackButton();
            auto active = Controller()->ActiveCanvas();
            if (!active.empty() && active.back() == this) ++acted;
        }
    };
    // A second controller scene in the same world would be a duplicate; build a fresh tree instead.
    auto& a = Screen<FrontOnly>("A", &menu->gameObject());
    auto& b = Screen<FrontOnly>("B", &menu->gameObject());
    auto& c = Screen<FrontOnly>("C", &menu->gameObject());
    // These screens were created after the controller woke, so it did not find them and the link
    // has to be set by hand. Without it, OnBackButton would have no controller to ask.
    for (FrontOnly* v : {&a, &b, &c}) v->Controller(controller);
    controller->LoadScreen(&a, false);
    controller->LoadScreen(&c, false);
    // Loaded in the order A, C, B, so the last one opened differs from the last one created. B
    // acting rather than C shows that the open list decides.
    controller->LoadScreen(&b, false);
    PressKey(engine::KeyCode::Escape);
    EXPECT_EQ(a.calls, std::vector<std::string>{"back"});
    EXPECT_EQ(b.calls, std::vector<std::string>{"back"});
    EXPECT_EQ(c.calls, std::vector<std::string>{"back"});
    EXPECT_EQ(a.acted + b.acted + c.acted, 1);
    EXPECT_EQ(b.acted, 1);
}

TEST_F(CanvasControllerTest, ADuplicateControllerLeavesTheFirstInCharge) {
    engine::GameObject& other = Panel("Second UI");
    // The second controller gets a screen of its own and is a valid one apart from being second;
    // it must neither replace the instance nor enter the registry.
    Screen("Popup", &other);
    other.AddComponent<CanvasController>();
    Step();
    EXPECT_EQ(CanvasController::Instance(), controller);
    EXPECT_EQ(CanvasRoot::Instance().Controllers(), std::vector<CanvasController*>{controller});
}

// The same fixture without a ready controller, for tests in which the moment of waking or the
// first frame matters.
class ControllerSceneTest : public guitest::GuiFixture {};

TEST_F(ControllerSceneTest, AControllerActivatedWithItsTreeFindsItsActiveViews) {
    engine::GameObject& popups = Panel("Popups");
    // Kept inactive until the tree is complete, so that the controller wakes with its screens
    // already in place.
    popups.SetActive(false);
    auto& rate = Screen("RateUs", &popups);
    // Two ways for a screen to be inactive are covered: this one is switched off itself, while the
    // next has an inactive parent. Neither is collected, which leaves RateUs.
    Screen("ExitPopup", &popups).gameObject().SetActive(false);
    engine::GameObject& holder = Panel("Holder", &popups);
    holder.SetActive(false);
    Screen("NoAdPopup", &holder);
    auto& controller = popups.AddComponent<CanvasController>();
    popups.SetActive(true);
    EXPECT_EQ(controller.allCanvasObjects(), std::vector<CanvasView*>{&rate});
    EXPECT_EQ(rate.Controller(), &controller);
}

TEST_F(ControllerSceneTest, BeforeTheFirstFrameTheParentCanvasGetsTheMainCameraAndPlaneDistance) {
    engine::GameObject& cameraObject = world().CreateGameObject("Main Camera");
    cameraObject.tag("MainCamera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    auto& controller = Root().AddComponent<CanvasController>();
    auto* canvas = Root().GetComponent<engine::Canvas>();
    controller.parentCanvas(canvas);
    controller.planeDistance(40.0f);
    // The controller can name the camera straight away, while the canvas still has none. The
    // canvas receives camera and plane distance with the first step.
    EXPECT_EQ(controller.renderingCamera(), &camera);
    EXPECT_EQ(canvas->worldCamera(), nullptr);
    Step();
    EXPECT_EQ(canvas->worldCamera(), &camera);
    EXPECT_EQ(canvas->planeDistance(), 40.0f);
}

TEST(CanvasRootTest, RegistryFindsByExactNameFallsBackToTheFirstAndForgetsDisabledControllers) {
    engine::World world;
    // The second controller never wakes (its object stays inactive), so it is registered by hand.
    auto& first = world.CreateGameObject("First").AddComponent<CanvasController>();
    first.ControllerName("Main");
    engine::GameObject& secondObject = world.CreateGameObject("Second");
    secondObject.SetActive(false);
    auto& second = secondObject.AddComponent<CanvasController>();
    second.ControllerName("Popups");
    CanvasRoot& root = CanvasRoot::Instance();
    root.Register(second);
    // Registering the same controller twice must leave one entry: the single Unregister below has
    // to be enough to make the name unknown.
    root.Register(second);

    EXPECT_EQ(root.GetController("Popups"), &second);
    // The lookup is case sensitive, and a miss gives null. GetControllerOrDefault instead answers
    // a miss with the controller registered first.
    EXPECT_EQ(root.GetController("popups"), nullptr);
    EXPECT_EQ(root.GetControllerOrDefault("Nobody"), &first);
    root.Unregister("Popups");
    EXPECT_EQ(root.GetController("Popups"), nullptr);

    // Disabling the controller takes it out of the registry. That leaves the registry empty, so
    // even the lookup with a fallback has nothing to return. It also matters for cleanup, since
    // the registry outlives this test's world and must not keep pointers into it.
    first.enabled(false);
    EXPECT_EQ(root.GetController("Main"), nullptr);
    EXPECT_EQ(root.GetControllerOrDefault("Main"), nullptr);
}

TEST(CStackTest, PushPopRemoveAndCount) {
    Lumenfox::Extended::CStack<int> stack;
    // Popping an empty stack gives an empty optional and is not an error.
    EXPECT_EQ(stack.Pop(), std::nullopt);
    for (int i : {1, 2, 3, 2}) stack.Push(i);
    EXPECT_EQ(stack.Count(), 4u);
    // Of two equal items, the one nearer the bottom goes: 1, 2, 3, 2 becomes 1, 3, 2. GetAllItems
    // lists from the bottom up, so the next Pop returns the last item shown.
    stack.Remove(2);
    EXPECT_EQ(stack.GetAllItems(), (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(stack.Contains(3));
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Pop(), 3);
    // Removing a value that is not there is allowed and changes nothing.
    stack.Remove(9);
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0u);
    EXPECT_FALSE(stack.Contains(1));
}

using Members = std::vector<std::pair<std::string, int>>;

// An enumeration's members as (name, value), in value order; a name that does not lead back to
// its member is marked.
template <class E, std::size_t N>
Members Listed(const std::array<E, N>& members, std::optional<E> (*fromName)(std::string_view)) {
    Members out;
    for (E member : members) {
        std::string name(ToString(member));
        // An empty optional also differs from the member, so an unknown name is marked just like
        // one that leads to a different member. The mark becomes part of the name, so the
        // comparison with the expected list then fails and prints it.
        if (fromName(name) != member) name += " (no way back)";
        out.emplace_back(name, static_cast<int>(member));
    }
    return out;
}

TEST(ScreenIdentifiersTest, EveryEnumerationHasExactlyItsMembersNamesAndValues) {
    struct Case {
        const char* enumeration;
        Members listed;
        Members expected;
    };
    // The expected numbers are written out because they have gaps: ECanvasScreen goes from 4 to 6,
    // ESettings from 2 to 4 and EMainMenu from 5 to 7. Closing a gap or reordering members would
    // change values and fail here.
    const Case cases[] = {
        {"ECanvasScreen", Listed(kECanvasScreenMembers, &ECanvasScreenFromName),
         {{"Settings", 0}, {"Hud", 1}, {"GameOver", 2}, {"OfflineEarning", 3}, {"MainMenu", 4}, {"PersonalizeAd", 6},
          {"RateUs", 7}, {"NoAdPopup", 8}, {"ExitPopup", 9}}},
        {"ESettings", Listed(kESettingsMembers, &ESettingsFromName),
         {{"CloseImage", 0}, {"Sound_On_Off_Button", 1}, {"Vibration_On_Off_Button", 2}, {"Terms_Of_Service", 4},
          {"PrivacyPolicy", 5}, {"AdsPrivacy", 6}, {"Privacy", 7}}},
        {"EGameOver", Listed(kEGameOverMembers, &EGameOverFromName), {{"DoubleButton", 0}, {"CollectButton", 1}}},
        {"EOfflineEarning", Listed(kEOfflineEarningMembers, &EOfflineEarningFromName),
         {{"DoubleButton", 0}, {"CollectButton", 1}}},
        {"EMainMenu", Listed(kEMainMenuMembers, &EMainMenuFromName),
         {{"TapToSlideButton", 0}, {"SettingsButton", 1}, {"RampUpdate", 2}, {"BoostUpdate", 3}, {"BonusUpdate", 4},
          {"GearChange", 5}, {"JetpackChange", 7}}},
        {"EPersonalizeAd", Listed(kEPersonalizeAdMembers, &EPersonalizeAdFromName),
         {{"YesButton", 0}, {"NoButton", 1}, {"LearnMoreButton", 2}}},
        {"ERateUs", Listed(kERateUsMembers, &ERateUsFromName), {{"YesButton", 0}, {"NoButton", 1}}},
        {"ENoAdPopup", Listed(kENoAdPopupMembers, &ENoAdPopupFromName), {{"OkButton", 0}}},
        {"EExitPopup", Listed(kEExitPopupMembers, &EExitPopupFromName), {{"YesButton", 0}, {"NoButton", 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.listed, c.expected) << c.enumeration;

    // Names are exact, and a value between members names none.
    EXPECT_EQ(EMainMenuFromName("tapToSlideButton"), std::nullopt);
    EXPECT_EQ(ECanvasScreenFromName(""), std::nullopt);
    // 6 lies in the gap between GearChange at 5 and JetpackChange at 7, so the cast yields a value
    // without a member, and its name is the empty string.
    EXPECT_EQ(ToString(static_cast<EMainMenu>(6)), "");
    EXPECT_EQ(ToString(static_cast<ECanvasScreen>(5)), "");
}

}  // namespace

namespace {

// Tools follow the open screens through one notification: a view joining the open screens, and
// leaving them (after its exit animation when animated), however it happens.
TEST_F(CanvasControllerTest, TellsWhenAScreenJoinsOrLeavesTheOpenScreens) {
    std::vector<std::string> heard;
    // The event belongs to the class, not to one controller, and the handler writes into a local
    // vector. The subscription is therefore held in a local variable declared after that vector,
    // so it goes first when the test ends.
    engine::Subscription listening = CanvasController::ScreenChanged.Subscribe(
        [&](CanvasView& view, bool open) { heard.push_back(view.gameObject().Name() + (open ? " open" : " closed")); });
    Step();
    controller->LoadScreen("MainMenu", false);
    controller->LoadScreen("MainMenu", false);  // already open: only drawn in front
    controller->LoadScreen("Hud", false);
    controller->DestroyScreen("Settings", false, false);  // not open: nothing
    controller->DestroyScreen("MainMenu", false, false);
    // MainMenu has been closed by now, so Hud is the one screen left to push. Pushing reports it
    // as closed and popping reports it as open again, which gives the last two entries of the
    // expected list.
    controller->PushAllActiveCanvas();
    controller->PopAllCanvas();
    EXPECT_EQ(heard, (std::vector<std::string>{"MainMenu open", "Hud open", "MainMenu closed", "Hud closed", "Hud open"}));
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"Hud"}));
}

}  // namespace
