/*
 * Computes the whole burst from one elapsed time instead of running tweens. Enabling records the
 * children's layout positions and poses them at time zero; each update advances the clock and sets
 * position, scale and alpha afresh, until the duration is reached and the object deactivates
 * itself. Disabling puts the pieces back. The recorded positions anchor every phase, so they must
 * be read before Pose first moves anything.
 */
#include "game/screens/coin_burst.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Zephyrcraft {

namespace {
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
// Runs from 0 to 1 but overshoots on the way: at t = 0.5 it already gives about 1.09, so coins
// swing slightly past their places and settle back.
float OutBack(float t) {
    const float c = 1.70158f, u = t - 1.0f;
    return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}
float InQuad(float t) { return t * t; }
}  // namespace

// With the default times, ten coins last 0.3 + 0.1 + 0.55 + 9 * 0.04 = 1.31 s. Before the first
// showing the children are counted instead, and the count test keeps the unsigned count - 1 from
// wrapping at zero.
float CoinBurst::Duration() const {
    const std::size_t count = pieces_.empty() ? gameObject().children().size() : pieces_.size();
    const float last = count > 1 ? stagger * static_cast<float>(count - 1) : 0.0f;
    return popTime + holdTime + flyTime + last;
}

void CoinBurst::Collect() {
    // Once pieces are recorded they are kept, so children added later do not join the burst.
    if (!pieces_.empty()) return;
    engine::Vector2 sum{0.0f};
    for (engine::GameObject* child : gameObject().children()) {
        auto* rect = dynamic_cast<engine::RectTransform*>(&child->transform());
        if (!rect) continue;
        pieces_.push_back({rect, child->GetComponent<engine::Image>(), rect->anchoredPosition()});
        sum += rect->anchoredPosition();
    }
    // The average of the rest positions is the point the coins pop out from; with no pieces there
    // is nothing to divide by.
    if (!pieces_.empty()) origin_ = sum / static_cast<float>(pieces_.size());
}

void CoinBurst::OnEnable() {
    Collect();
    elapsed_ = 0.0f;
    Pose(0.0f);
}

void CoinBurst::Update() {
    elapsed_ += world().time().deltaTime();
    if (elapsed_ >= Duration()) {
        gameObject().SetActive(false);
        // Leaving here keeps Pose from moving the pieces again after the object has been switched
        // off.
        return;
    }
    Pose(elapsed_);
}

void CoinBurst::OnDisable() {
    // Back where the layout put them, for the next showing (and for anyone looking at the layout).
    for (Piece& piece : pieces_) {
        if (engine::RectTransform* rect = piece.rect.Get()) {
            rect->anchoredPosition(piece.rest);
            rect->localScale(engine::Vector3(1.0f));
        }
        if (engine::Image* image = piece.image.Get()) {
            engine::Color c = image->color();
            c.a = 1.0f;
            image->color(c);
        }
    }
}

void CoinBurst::Pose(float elapsed) {
    const auto* own = dynamic_cast<const engine::RectTransform*>(&transform());
    const engine::Rect area = own ? own->rect() : engine::Rect{};
    // Measured from the rectangle's centre: anchor (0, 1) in a 400 x 200 area gives (-200, 100)
    // before the offset.
    const engine::Vector2 target =
        (targetAnchor - engine::Vector2(0.5f)) * engine::Vector2(area.width, area.height) + targetOffset;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& piece = pieces_[i];
        engine::RectTransform* rect = piece.rect.Get();
        if (!rect) continue;
        // Each piece runs on its own clock, negative until its turn comes.
        const float t = elapsed - stagger * static_cast<float>(i);
        engine::Vector2 at = origin_;
        float scale = 0.0f, alpha = 1.0f;
        if (t < 0.0f) {
            scale = 0.0f;  // not yet out
        } else if (t < popTime) {
            const float k = Clamp01(t / popTime);
            at = origin_ + (piece.rest - origin_) * OutBack(k);
            scale = 0.3f + 0.7f * OutBack(k);
        } else if (t < popTime + holdTime) {
            at = piece.rest;
            scale = 1.0f;
        } else {
            // A curve that rises first and then bends toward the target, speeding up.
            const float k = InQuad(Clamp01((t - popTime - holdTime) / flyTime));
            // Control point of a quadratic curve, straight above the rest position: from y 0 to a
            // target at y 400 it lies at 200. A target below the coin leaves it at the rest
            // height.
            const engine::Vector2 bend = engine::Vector2(piece.rest.x, std::max(piece.rest.y, target.y) * 0.5f + piece.rest.y * 0.5f);
            const float u = 1.0f - k;
            at = piece.rest * (u * u) + bend * (2.0f * u * k) + target * (k * k);
            scale = 1.0f - 0.45f * k;
            // Fading covers the last fifth of the eased path: k = 0.9 gives alpha 0.5.
            alpha = k < 0.8f ? 1.0f : 1.0f - (k - 0.8f) / 0.2f;
        }
        rect->anchoredPosition(at);
        rect->localScale(engine::Vector3(scale, scale, 1.0f));
        if (engine::Image* image = piece.image.Get()) {
            engine::Color c = image->color();
            c.a = alpha;
            image->color(c);
        }
    }
}

}  // namespace Zephyrcraft
