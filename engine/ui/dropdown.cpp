/*
 * Holds a dropdown's options and chosen index, and builds its open list from ordinary interface
 * objects under the root canvas. A click toggles between Show and Hide: Show makes a full-canvas
 * blocker and a list with one button per option, while Hide drops the click subscriptions and
 * destroys both. The list is a snapshot of the options taken when it opens, whereas the caption is
 * rewritten from them on each interface update.
 */
#include "engine/ui/dropdown.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

namespace {

// The top-most enabled canvas above an object, or null.
Canvas* RootCanvasOf(GameObject& object) {
    // Each enabled canvas met on the way up replaces the one before, so the walk must run to the
    // top. Canvas::rootCanvas, by contrast, counts disabled canvases too.
    Canvas* top = nullptr;
    for (GameObject* o = &object; o; o = o->parent()) {
        auto* rect = RectTransform::Of(o->transform());
        if (!rect) continue;
        if (Canvas* c = rect->uiParts().canvas; c && c->enabled()) top = c;
    }
    return top;
}

RectTransform& Child(World& world, const std::string& name, GameObject& parent, Vector2 anchorMin, Vector2 anchorMax,
                     Vector2 pivot, Vector2 position, Vector2 sizeDelta) {
    GameObject& object = world.CreateGameObject(name, &parent, std::make_unique<RectTransform>());
    auto& rect = static_cast<RectTransform&>(object.transform());
    rect.anchorMin(anchorMin);
    rect.anchorMax(anchorMax);
    rect.pivot(pivot);
    rect.sizeDelta(sizeDelta);
    rect.anchoredPosition(position);
    return rect;
}

}  // namespace

void Dropdown::options(std::vector<DropdownOption> value) {
    options_ = std::move(value);
    // A shorter list pulls the index back without raising onValueChanged: index 4 with three new
    // options becomes 2. The empty case is split off because clamp needs an upper bound not below
    // the lower one.
    value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) options_.push_back({text, {}});
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
}

void Dropdown::Set(int index, bool notify) {
    if (options_.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
    // Compared after clamping, so asking for 9 of three options while 2 is chosen is no change and
    // raises nothing.
    if (index == value_) return;
    value_ = index;
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::Show() {
    if (list_ || options_.empty() || !isActiveAndEnabled()) return;
    Canvas* root = RootCanvasOf(gameObject());
    auto* self = dynamic_cast<RectTransform*>(&transform());
    if (!root || !self) return;
    World& w = world();
    const Vector2 screenSize(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // The dropdown's rectangle is in screen pixels while the list is placed in reference units, so
    // the measures below are divided by this scale: 540 pixels at 0.5 are 1080 units.
    const float scale = root->ScaleFor(screenSize);
    const Rect own = self->screenRect();

    // A clear catch-all over the whole canvas, just behind the list: a click on it only closes.
    RectTransform& blockerRect =
        Child(w, "Blocker", root->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject& blocker = blockerRect.gameObject();
    auto& blockerCanvas = blocker.AddComponent<Canvas>();
    blockerCanvas.overrideSorting(true);
    blockerCanvas.sortingOrder(kListSortingOrder - 1);
    blocker.AddComponent<Image>().color(Color::Clear());
    auto& blockerButton = blocker.AddComponent<Button>();
    blockerButton.transition(Transition::None);
    // The handler captures this, so its subscription is kept with those of the items for Hide to
    // drop together.
    itemClicks_.push_back(blockerButton.onClick.Subscribe([this] { Hide(); }));
    blocker_ = &blocker;

    // The list under the dropdown, or over it when the screen has no room below.
    const float width = own.width / scale;
    const float height = itemHeight_ * static_cast<float>(options_.size());
    const float roomBelow = own.y / scale;
    const float roomAbove = (screenSize.y - own.yMax()) / scale;
    // When neither side fits, the roomier one wins and a tie goes below: a height of 400 with 300
    // below and 200 above still opens downward.
    const bool below = height <= roomBelow || roomBelow >= roomAbove;
    // The pivot is the edge that touches the dropdown: the list's top at own.y when opening below,
    // its bottom at own.yMax() when opening above.
    RectTransform& listRect = Child(w, "Dropdown List", root->gameObject(), {0, 0}, {0, 0}, below ? Vector2(0, 1) : Vector2(0, 0),
                                    {own.x / scale, (below ? own.y : own.yMax()) / scale}, {width, height});
    GameObject& list = listRect.gameObject();
    auto& listCanvas = list.AddComponent<Canvas>();
    listCanvas.overrideSorting(true);
    listCanvas.sortingOrder(kListSortingOrder);
    list.AddComponent<Image>().color(listColor_);
    list_ = &list;

    for (std::size_t i = 0; i < options_.size(); ++i) {
        const DropdownOption& option = options_[i];
        RectTransform& itemRect = Child(w, "Item " + std::to_string(i) + ": " + option.text, list, {0, 1}, {1, 1},
                                        {0.5f, 1.0f}, {0, -itemHeight_ * static_cast<float>(i)}, {0, itemHeight_});
        GameObject& item = itemRect.gameObject();
        item.AddComponent<Image>().color(static_cast<int>(i) == value_ ? chosenItemColor_ : itemColor_);
        auto& button = item.AddComponent<Button>();
        const int index = static_cast<int>(i);
        itemClicks_.push_back(button.onClick.Subscribe([this, index] { Pick(index); }));

        float textLeft = 20.0f;
        if (!option.sprite.empty()) {
            const float side = itemHeight_ * 0.8f;
            RectTransform& iconRect = Child(w, "Item Image", item, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {textLeft, 0}, {side, side});
            auto& icon = iconRect.gameObject().AddComponent<Image>();
            icon.sprite(option.sprite);
            icon.raycastTarget(false);
            textLeft += side + 10.0f;
        }
        // The label stretches across the row, so its width is given as minus its margins: items 50
        // high have an icon 40 wide, which puts textLeft at 70 and the width at -90, leaving 20
        // free on the right.
        RectTransform& labelRect =
            Child(w, "Item Label", item, {0, 0}, {1, 1}, {0, 0.5f}, {textLeft, 0}, {-textLeft - 20.0f, 0});
        auto& label = labelRect.gameObject().AddComponent<Text>();
        label.text(option.text);
        label.fontSize(itemFontSize_);
        label.alignment(TextAnchor::MiddleLeft);
        label.color(itemTextColor_);
        label.raycastTarget(false);
    }
}

void Dropdown::Hide() {
    // Handlers may be running for one of these buttons right now; the event keeps them alive.
    itemClicks_.clear();
    for (Ref<GameObject>* part : {&list_, &blocker_}) {
        if (GameObject* object = part->Get()) {
            // Deactivated first, so that it stops showing whenever the destruction itself takes
            // effect.
            object->SetActive(false);
            object->world().Destroy(*object);
        }
        // An emptied handle lets the next Show pass its list_ test and leaves a repeated Hide
        // nothing to destroy.
        part->Reset();
    }
}

void Dropdown::Pick(int index) {
    value(index);
    Hide();
}

void Dropdown::OnDisable() {
    // The list and blocker hang under the root canvas, not under this object, so disabling the
    // dropdown would otherwise leave them open.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnPointerClick() {
    if (IsExpanded())
        Hide();
    else
        Show();
}

void Dropdown::OnInterfaceUpdate() {
    Selectable::OnInterfaceUpdate();
    if (Text* caption = captionText_.Get()) {
        // With no options even index 0 has no entry; otherwise the clamping in options and Set
        // keeps value_ inside the list.
        if (options_.empty())
            caption->text({});
        else
            caption->text(options_[static_cast<std::size_t>(value_)].text);
    }
}

}  // namespace engine
