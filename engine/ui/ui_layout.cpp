#include "engine/ui/ui_layout.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/content_size_fitter.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

namespace {

// Rectangles that do not meet give a zero size, never a negative one: spans 0 to 10 and 20 to 30
// give x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Sibling indices from the scene root down: the order in which canvases appear in the hierarchy.
// The object's sibling indices from its root down, into path (which keeps its room).
void HierarchyPath(const GameObject& object, std::vector<int>& path) {
    path.clear();
    for (const GameObject* o = &object; o; o = o->parent()) path.push_back(o->transform().GetSiblingIndex());
    std::reverse(path.begin(), path.end());
}

// A stable insertion sort: the lists are a handful long, and std::stable_sort takes a buffer from
// the heap in every frame.
template <class T, class Less> void InsertionSort(std::vector<T>& items, std::size_t count, Less less) {
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
    }
}

}  // namespace

// Reuses runs of earlier layouts, so their item vectors keep their capacity. Growing runs_ can
// move its elements, which is why callers hold an index and not a reference.
std::size_t UiLayout::NewRun(int sortingOrder) {
    if (runCount_ == runs_.size()) runs_.emplace_back();
    runs_[runCount_].sortingOrder = sortingOrder;
    runs_[runCount_].items.clear();
    return runCount_++;
}

void UiLayout::Build(const std::vector<Canvas*>& canvases, Vector2 screen) {
    for (std::size_t i = 0; i < runCount_; ++i) runs_[i].items.clear();
    runCount_ = 0;
    order_.clear();
    elements_ = 0;

    roots_.clear();
    for (Canvas* canvas : canvases) {
        if (canvas->isActiveAndEnabled() && RectTransform::Of(canvas->transform()) && canvas->isRootCanvas())
            roots_.push_back(canvas);
    }
    if (roots_.size() > 1) {
        // The keys keep their room from frame to frame (more than this frame's may be there).
        if (rootKeys_.size() < roots_.size()) rootKeys_.resize(roots_.size());
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            HierarchyPath(roots_[i]->gameObject(), rootKeys_[i].first);
            rootKeys_[i].second = roots_[i];
        }
        InsertionSort(rootKeys_, roots_.size(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i] = rootKeys_[i].second;
    }

    skipHidden_ = !CanvasGroup::AnyIgnoresParents();
    for (Canvas* canvas : roots_) {
        auto& rect = static_cast<RectTransform&>(canvas->transform());
        const float scale = canvas->ScaleFor(screen);
        const Vector2 size = screen / scale;
        // A root canvas's rectangle is the screen: it is driven, whatever was set on it. Its
        // position and scale make the world position of every element its pivot in screen pixels.
        rect.anchorMin_ = Vector2(0.0f);
        rect.anchorMax_ = Vector2(0.0f);
        rect.pivot_ = Vector2(0.5f);
        rect.sizeDelta_ = size;
        const Vector3 placed(screen * 0.5f, 0.0f);
        rect.anchoredPosition_ = placed;
        rect.syncedLocal_ = placed;
        if (rect.localPosition() != placed) rect.localPosition(placed);
        const Vector3 scale3(scale, scale, 1.0f);
        if (rect.localScale() != scale3) rect.localScale(scale3);
        rect.screenRect_ = {0.0f, 0.0f, screen.x, screen.y};
        ++elements_;

        Node node;
        node.pivotPx = screen * 0.5f;
        node.scale = Vector2(scale);
        node.size = size;
        node.pivot = Vector2(0.5f);
        std::size_t run = NewRun(canvas->sortingOrder());
        if (Visit(rect, node, run, true)) Walk(canvas->gameObject(), node, run);
    }

    for (std::size_t i = 0; i < runCount_; ++i) order_.push_back(&runs_[i]);
    InsertionSort(order_, order_.size(), [](const Run* a, const Run* b) { return a->sortingOrder < b->sortingOrder; });
}

bool UiLayout::Visit(RectTransform& rect, Node& node, std::size_t& run, bool root) {
    const UiParts& parts = rect.parts_;
    if (Canvas* canvas = parts.canvas) {
        if (!canvas->enabled()) return false;
        // A root canvas already has its run; a nested one that sorts on its own starts one.
        if (!root && canvas->overrideSorting()) run = NewRun(canvas->sortingOrder());
    }
    // The group is applied before the graphic, so it fades and blocks its own element as well as
    // the children. With a parent alpha of 0.5 and an own alpha of 0.8 the result is 0.4, or 0.8
    // when parent groups are ignored.
    if (CanvasGroup* group = parts.group; group && group->enabled()) {
        if (group->ignoreParentGroups()) {
            node.alpha = group->alpha();
            node.blocks = group->blocksRaycasts();
        } else {
            node.alpha *= group->alpha();
            node.blocks = node.blocks && group->blocksRaycasts();
        }
    }
    if (Graphic* graphic = parts.graphic; graphic && graphic->enabled()) {
        const bool raycast = node.blocks && graphic->raycastTarget();
        // A fully faded element is still listed while it catches the pointer, because Raycast
        // finds only what is in the runs.
        if (node.alpha > 0.0f || raycast) {
            runs_[run].items.push_back({graphic, rect.screenRect_, node.size, node.scale, node.clip, node.alpha,
                                        node.clipped, raycast, {node.pivotPx, node.cos, node.sin}});
        }
    }
    // A mask clips what lies below it, not its own graphic.
    if (RectMask2D* mask = parts.mask; mask && mask->enabled()) {
        node.clip = node.clipped ? Intersect(node.clip, rect.screenRect_) : rect.screenRect_;
        node.clipped = true;
    }
    return true;
}

void UiLayout::Walk(GameObject& object, const Node& parent, std::size_t run) {
    for (GameObject* child : object.children()) {
        if (!child->activeInHierarchy()) continue;
        RectTransform* rect = RectTransform::Of(child->transform());
        if (!rect) continue;
        ++elements_;
        if (ContentSizeFitter* fitter = rect->parts_.fitter; fitter && fitter->enabled()) fitter->Fit(*rect);
        const Vector2 span = rect->anchorMax_ - rect->anchorMin_;
        Node node = parent;
        node.size = parent.size * span + rect->sizeDelta_;
        const Vector2 reference = parent.size * (rect->anchorMin_ + span * rect->pivot_ - parent.pivot);
        rect->SyncLocalPosition(reference);
        const Vector3 localScale = rect->localScale();
        Vector2 offset = (reference + Vector2(rect->anchoredPosition_)) * parent.scale;
        if (parent.sin != 0.0f || parent.cos != 1.0f)
            offset = {offset.x * parent.cos - offset.y * parent.sin, offset.x * parent.sin + offset.y * parent.cos};
        node.pivotPx = parent.pivotPx + offset;
        node.scale = parent.scale * Vector2(localScale.x, localScale.y);
        // The turn about the z axis: where the rotation takes the x axis.
        if (const Quaternion q = rect->localRotation(); q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) {
            const float c = 1.0f - 2.0f * (q.y * q.y + q.z * q.z), s = 2.0f * (q.x * q.y + q.w * q.z);
            const float length = std::hypot(c, s);
            if (length > 0.0f) {
                const float lc = c / length, ls = s / length;
                node.cos = parent.cos * lc - parent.sin * ls;
                node.sin = parent.sin * lc + parent.cos * ls;
            }
        }
        node.pivot = rect->pivot_;
        Vector2 extent = node.size * node.scale;
        Vector2 corner = node.pivotPx - node.pivot * extent;
        // A negative scale mirrors the rectangle; it still covers the same pixels.
        if (extent.x < 0.0f) corner.x += extent.x, extent.x = -extent.x;
        if (extent.y < 0.0f) corner.y += extent.y, extent.y = -extent.y;
        rect->screenRect_ = {corner.x, corner.y, extent.x, extent.y};
        rect->screenRotation_ = {node.pivotPx, node.cos, node.sin};

        std::size_t childRun = run;
        if (!Visit(*rect, node, childRun, false)) continue;
        // A subtree its groups make transparent and pass the pointer through is neither drawn nor
        // reached: it keeps its last layout (a closed screen, most of the interface at any time).
        if (skipHidden_ && node.alpha <= 0.0f && !node.blocks) continue;
        // The group places the children before they are walked, so that they are drawn where it put them.
        if (LayoutGroup* group = rect->parts_.layoutGroup; group && group->enabled()) group->Arrange(*rect, node.size);
        if (!child->children().empty()) Walk(*child, node, childRun);
    }
}

// The rectangle is tested in the element's unturned frame, but the clip against the raw screen
// point, since clips are kept in screen space.
Graphic* UiLayout::Raycast(Vector2 point) const {
    for (auto run = order_.rbegin(); run != order_.rend(); ++run) {
        const auto& items = (*run)->items;
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (!item->raycast) continue;
            const Vector2 local = item->rotation.turned() ? item->rotation.Undo(point) : point;
            if (!item->screen.Contains(local.x, local.y)) continue;
            if (item->clipped && !item->clip.Contains(point.x, point.y)) continue;
            return item->graphic;
        }
    }
    return nullptr;
}

}  // namespace engine
