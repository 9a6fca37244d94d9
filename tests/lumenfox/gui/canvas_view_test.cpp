/*
 * Checks what a view does by itself: binding the controls below it, passing clicks, value changes
 * and keys to its handlers, and showing, hiding and ordering itself. Input travels from a
 * simulated pointer or key through the engine to the view's handlers, which RecordingView notes in
 * calls. Controls are bound when the view is enabled and released when it is disabled, so a test
 * that adds controls to an enabled view has to switch it off and on before they are heard.
 */
#include "lumenfox/gui/canvas_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/dropdown.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "tests/lumenfox/gui/gui_fixture.hpp"

namespace {

using guitest::RecordingView;

// The button clicks a view heard (a pointer press is also a key press for OnKeyPressed).
std::vector<std::string> Clicks(const RecordingView& view) {
    std::vector<std::string> clicks;
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test. The order of the clicks is kept.
    std::copy_if(view.calls.begin(), view.calls.end(), std::back_inserter(clicks),
                 [](const std::string& c) { return c.rfind("click", 0) == 0; });
    return clicks;
}

class CanvasViewTest : public guitest::GuiFixture {
protected:
    // A shown screen (so the pointer reaches its controls) with two buttons.
    void SetUp() override {
        view = &Screen("Shop");
        view->EnableCanvasInteraction();
        // The two buttons sit 300 units above and below the centre, which are the points the tests
        // click.
        buy = &MakeButton("Buy", view->gameObject(), {0.0f, 300.0f});
        back = &MakeButton("Back", view->gameObject(), {0.0f, -300.0f});
        // Controls below the view existed before it was enabled in a real scene: rebind now.
        view->enabled(false);
        view->enabled(true);
        Step();
    }

    RecordingView* view = nullptr;
    engine::Button* buy = nullptr;
    engine::Button* back = nullptr;
};

TEST_F(CanvasViewTest, ClickingEitherButtonReachesTheViewWithThatButton) {
    Click(At({0.0f, 300.0f}));
    Click(At({0.0f, -300.0f}));
    Click(At({400.0f, 0.0f}));  // on no control
    EXPECT_EQ(Clicks(*view), (std::vector<std::string>{"click Buy", "click Back"}));
}

TEST_F(CanvasViewTest, APressShrinksTheButtonToNinetyPercentAndBringsItBackWithinTwoTenths) {
    Click(At({0.0f, 300.0f}));
    float smallest = 1.0f;
    for (int frame = 0; frame < 12; ++frame) {  // 0.2 s at 60 frames a second
        Step();
        engine::Vector3 scale = buy->transform().localScale();
        // The scale is sampled once a frame and the lowest point may fall between two frames,
        // hence the tolerance of 0.01 around 0.9 below.
        smallest = std::min(smallest, scale.x);
        EXPECT_FLOAT_EQ(scale.x, scale.y);
        EXPECT_FLOAT_EQ(scale.z, 1.0f);
    }
    EXPECT_NEAR(smallest, 0.9f, 0.01f);
    // The twelve frames cover exactly 0.2 s; two more make sure that the way back has ended before
    // the final size is compared.
    Step(2);
    EXPECT_NEAR(buy->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(back->transform().localScale().x, 1.0f);
}

TEST_F(CanvasViewTest, TogglesFieldsAndDropdownsReachTheirHandlersWithTheirCurrentState) {
    auto& toggleObject = Panel("Music", &view->gameObject());
    auto& toggle = toggleObject.AddComponent<engine::Toggle>();
    auto& fieldObject = Panel("Name", &view->gameObject());
    fieldObject.AddComponent<engine::Text>();
    auto& field = fieldObject.AddComponent<engine::InputField>();
    auto& dropdownObject = Panel("Colour", &view->gameObject());
    auto& dropdown = dropdownObject.AddComponent<engine::Dropdown>();
    dropdown.AddOptions({"Red", "Blue"});
    // SetUp enabled the view before these three controls existed, so it has to be enabled anew to
    // bind them.
    view->enabled(false);
    view->enabled(true);
    view->calls.clear();

    toggle.isOn(false);
    // Setting the text produces no entry of its own in the expected list. It is set before the
    // field is activated, so that the deselect handler has "Ann" to report.
    field.text("Ann");
    field.ActivateInputField();
    field.DeactivateInputField();
    // The value is an index into the options; the handler is expected to receive the text at that
    // place, so 1 becomes Blue.
    dropdown.value(1);
    EXPECT_EQ(view->calls, (std::vector<std::string>{"toggle Music off", "select Name", "deselect Name Ann",
                                                     "dropdown Colour Blue"}));
}

TEST_F(CanvasViewTest, DisablingTheViewRemovesItsListenersAndEveryOtherRunTimeListener) {
    int others = 0;
    // A listener the view knows nothing about. Disabling the view clears the button's run-time
    // handlers as a whole, so code that subscribes to a view's button loses its subscription then.
    engine::Subscription other = buy->onClick.Subscribe([&] { ++others; });
    view->enabled(false);
    Click(At({0.0f, 300.0f}));
    EXPECT_TRUE(view->calls.empty());  // keys too: the view stopped listening altogether
    EXPECT_EQ(others, 0);
    EXPECT_EQ(buy->onClick.HandlerCount(), 0u);

    view->enabled(true);
    Click(At({0.0f, 300.0f}));
    EXPECT_EQ(Clicks(*view), std::vector<std::string>{"click Buy"});
}

TEST_F(CanvasViewTest, EnablingTwiceBindsOnceAndLaterActivatedControlsWaitForTheNextEnable) {
    engine::Button& late = MakeButton("Late", view->gameObject(), {300.0f, 0.0f});
    // Inactive while the view is enabled, so it is passed over. Activating it afterwards does not
    // bind it, and its click goes unheard.
    late.gameObject().SetActive(false);
    view->enabled(false);
    view->enabled(true);
    late.gameObject().SetActive(true);
    Step();
    Click(At({300.0f, 0.0f}));
    Click(At({0.0f, 300.0f}));
    EXPECT_EQ(Clicks(*view), std::vector<std::string>{"click Buy"});
    // The view has been enabled repeatedly by now, counting SetUp. A single handler shows that
    // bindings do not pile up, which would otherwise report one click several times.
    EXPECT_EQ(buy->onClick.HandlerCount(), 1u);
}

TEST_F(CanvasViewTest, DisablingAlsoUnbindsControlsActivatedAfterTheEnable) {
    engine::Button& late = MakeButton("Late", view->gameObject(), {300.0f, 0.0f});
    late.gameObject().SetActive(false);
    view->enabled(false);
    view->enabled(true);
    late.gameObject().SetActive(true);
    int others = 0;
    engine::Subscription other = late.onClick.Subscribe([&] { ++others; });
    // The button was inactive at the enable, so the view had not bound it, yet its foreign
    // listener goes too. The release must therefore cover the controls active at this moment, not
    // merely those bound earlier.
    view->enabled(false);
    Click(At({300.0f, 0.0f}));
    EXPECT_EQ(others, 0);
    EXPECT_EQ(late.onClick.HandlerCount(), 0u);
}

// Every view hears every key; one screen's failing handler must not silence the screens after it.
TEST_F(CanvasViewTest, EachViewsKeyHandlersRunInTheirOwnGuard) {
    // Both key handlers throw, so that each kind of key can be shown to stop at this screen.
    struct Failing : RecordingView {
        void OnKeyPressed() override { throw std::runtime_error("key handler broke"); }
        void OnBackButton() override { throw std::runtime_error("back handler broke"); }
    };
    // The failing screen listens first.
    auto& failing = Screen<Failing>("Broken");
    auto& later = Screen("Later");
    (void)failing;
    ClearLog();
    // Escape goes to OnBackButton and Space to OnKeyPressed, which yields one exception of each
    // kind, in this order. The other two screens must still record both keys.
    PressKey(engine::KeyCode::Escape);
    PressKey(engine::KeyCode::Space);
    EXPECT_EQ(later.calls, (std::vector<std::string>{"back", "key"}));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"back", "key"}));
    EXPECT_EQ(Messages(engine::LogType::Exception), (std::vector<std::string>{"std::runtime_error: back handler broke",
                                                                              "std::runtime_error: key handler broke"}));
    // The log entry carries the name of the object whose handler failed, which is how a broken
    // screen can be told from the others.
    for (const engine::LogEntry& entry : Log()) EXPECT_EQ(entry.context, "Broken");
}

TEST_F(CanvasViewTest, AScreenBuiltInactiveBindsItsControlsWhenTheWholeTreeIsActivated) {
    engine::GameObject& holder = Panel("Holder");
    holder.SetActive(false);
    auto& screen = Screen("Late screen", &holder);
    screen.EnableCanvasInteraction();
    engine::Button& play = MakeButton("Play", screen.gameObject(), {300.0f, 0.0f});
    engine::GameObject& hiddenBox = Panel("Hidden", &screen.gameObject());
    // Switched off in its own right, so it stays inactive when the holder above it is activated,
    // and its button must end up without a handler.
    hiddenBox.SetActive(false);
    engine::Button& hidden = MakeButton("HiddenButton", hiddenBox);
    holder.SetActive(true);
    Step();
    Click(At({300.0f, 0.0f}));
    EXPECT_EQ(Clicks(screen), std::vector<std::string>{"click Play"});
    EXPECT_EQ(play.onClick.HandlerCount(), 1u);
    EXPECT_EQ(hidden.onClick.HandlerCount(), 0u);
}

TEST_F(CanvasViewTest, KeysAreHandledAfterEveryUpdateOfTheFrame) {
    // Records both update phases of an ordinary component in the same list as the key handlers, so
    // that their order within a frame can be compared directly.
    struct Order : engine::Component {
        std::vector<std::string>* out = nullptr;
        void Update() override { out->push_back("update"); }
        void LateUpdate() override { out->push_back("late"); }
    };
    struct KeyView : RecordingView {
        std::vector<std::string>* out = nullptr;
        void OnKeyPressed() override { out->push_back("key"); }
        void OnBackButton() override { out->push_back("back"); }
    };
    std::vector<std::string> order;
    auto& keys = Screen<KeyView>("Keys");
    keys.out = &order;
    world().CreateGameObject("Late").AddComponent<Order>().out = &order;
    // The list pointers are set before this first step because the callbacks use them unchecked.
    // The entries of this frame are then dropped, so the checks start from an empty list.
    Step();
    order.clear();

    input().QueueKey(engine::KeyCode::Space, true);
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "late", "key"}));
    order.clear();
    // Releasing the key must not count as a press: the frame shows the two updates and nothing
    // else.
    input().QueueKey(engine::KeyCode::Space, false);
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "late"}));
    order.clear();
    // The back key is only the back key, even with another key down in the same frame.
    input().QueueKey(engine::KeyCode::Escape, true);
    input().QueueKey(engine::KeyCode::A, true);
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "late", "back"}));
}

TEST_F(CanvasViewTest, WithoutACanvasAnimationRequestsCompleteAtOnceWithoutTheHandlers) {
    int done = 0;
    view->BeginEntryAnimation([&] { ++done; });
    view->BeginExitAnimation([&] { ++done; });
    view->StopAllAnimation([&] { ++done; });
    view->BeginRewindAnimationState([&] { ++done; });
    // A request without an action is valid too. Five requests are made and four carry an action,
    // so the count is 4.
    view->BeginEntryAnimation();
    EXPECT_EQ(done, 4);
    // The handlers that follow an animation record entries such as "entry done". None may appear
    // here, because no animation ran.
    EXPECT_TRUE(std::none_of(view->calls.begin(), view->calls.end(),
                             [](const std::string& c) { return c.find("done") != std::string::npos; }));
}

TEST_F(CanvasViewTest, VisibilityAndOrderActOnTheViewsOwnComponents) {
    auto* group = view->GetComponent<engine::CanvasGroup>();
    view->DisableCanvasInteraction();
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FALSE(group->interactable());
    // The hidden group no longer blocks raycasts, so the pointer finds no button here. Clicks
    // filters the record because a pointer press also counts as a key press.
    Click(At({0.0f, 300.0f}));
    EXPECT_TRUE(Clicks(*view).empty());

    auto& other = Screen("Other");
    EXPECT_EQ(other.transform().GetSiblingIndex(), 1);
    // The view was created first and has index 0, with Other at 1; moving it to the end makes its
    // index 1.
    view->PutOnTop();
    EXPECT_EQ(view->transform().GetSiblingIndex(), 1);
    view->SetSortingOrder(12);
    auto* layer = view->GetComponent<engine::Canvas>();
    EXPECT_TRUE(layer->overrideSorting());
    EXPECT_EQ(layer->sortingOrder(), 12);
    view->ResetSortingOrder();
    EXPECT_FALSE(layer->overrideSorting());
    EXPECT_EQ(layer->sortingOrder(), 0);
}

}  // namespace
