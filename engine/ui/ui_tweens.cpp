/*
 * Connects interface elements to the tween engine. Each animatable value has a constant hook: for
 * numbers, a lane count with one function that copies the value into float lanes and one that
 * writes it back; for text, a pair that reads and writes strings. The public functions pick the
 * hook that fits their target's type and pass it on with their arguments to the shared Hooked
 * helpers, which make the tween.
 */
#include "engine/ui/ui_tweens.hpp"

#include <utility>

#include "engine/tween/tween_property.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace engine {

namespace {

// The cast is unchecked, so a hook must only meet objects of the type it names; the typed target
// parameters of the Tweens functions below keep that pairing.
template <class T> T& As(Object& target) { return static_cast<T&>(target); }

// Each hook is one object for the program's life: the tween manager knows a hook by its address.
constexpr TweenPropertyHook kAnchoredPosition{
    2,
    [](Object& o, float* l) {
        const Vector2 v = As<RectTransform>(o).anchoredPosition();
        l[0] = v.x;
        l[1] = v.y;
    },
    [](Object& o, const float* l) { As<RectTransform>(o).anchoredPosition({l[0], l[1]}); },
};
constexpr TweenPropertyHook kAnchoredPosition3D{
    3,
    [](Object& o, float* l) {
        const Vector3 v = As<RectTransform>(o).anchoredPosition3D();
        l[0] = v.x;
        l[1] = v.y;
        l[2] = v.z;
    },
    [](Object& o, const float* l) { As<RectTransform>(o).anchoredPosition3D({l[0], l[1], l[2]}); },
};
constexpr TweenPropertyHook kSizeDelta{
    2,
    [](Object& o, float* l) {
        const Vector2 v = As<RectTransform>(o).sizeDelta();
        l[0] = v.x;
        l[1] = v.y;
    },
    [](Object& o, const float* l) { As<RectTransform>(o).sizeDelta({l[0], l[1]}); },
};
constexpr TweenPropertyHook kGraphicColor{
    4,
    [](Object& o, float* l) {
        const engine::Color c = As<Graphic>(o).color();
        l[0] = c.r;
        l[1] = c.g;
        l[2] = c.b;
        l[3] = c.a;
    },
    [](Object& o, const float* l) { As<Graphic>(o).color({l[0], l[1], l[2], l[3]}); },
};
constexpr TweenPropertyHook kGraphicAlpha{
    1,
    [](Object& o, float* l) { l[0] = As<Graphic>(o).color().a; },
    [](Object& o, const float* l) {
        // Reads the colour afresh on each write and replaces only alpha, so red, green and blue
        // changed meanwhile survive: (1, 0.5, 0, 1) with lane 0.25 becomes (1, 0.5, 0, 0.25). The
        // four-lane colour hook writes alpha too, so with both running on one graphic the later
        // write wins.
        Graphic& graphic = As<Graphic>(o);
        engine::Color c = graphic.color();
        c.a = l[0];
        graphic.color(c);
    },
};
constexpr TweenPropertyHook kGroupAlpha{
    1,
    [](Object& o, float* l) { l[0] = As<CanvasGroup>(o).alpha(); },
    [](Object& o, const float* l) { As<CanvasGroup>(o).alpha(l[0]); },
};
constexpr TweenTextHook kText{
    [](const Object& o) -> const std::string& { return static_cast<const engine::Text&>(o).text(); },
    [](Object& o, const std::string& text) { As<engine::Text>(o).text(text); },
};

}  // namespace

Tween Tweens::AnchorPos(RectTransform& target, const Vector2& end, float duration, bool snapping) {
    return Hooked(kAnchoredPosition, target, end, duration, snapping);
}
Tween Tweens::AnchorPos3D(RectTransform& target, const Vector3& end, float duration, bool snapping) {
    return Hooked(kAnchoredPosition3D, target, end, duration, snapping);
}
Tween Tweens::SizeDelta(RectTransform& target, const Vector2& end, float duration, bool snapping) {
    return Hooked(kSizeDelta, target, end, duration, snapping);
}
Tween Tweens::PunchAnchorPos(RectTransform& target, const Vector2& punch, float duration, int vibrato,
                             float elasticity, bool snapping) {
    // The helper takes three components but this hook has two lanes, so z is filled with 0: a
    // punch of (10, 4) goes in as (10, 4, 0).
    return HookedPunch(kAnchoredPosition, target, Vector3(punch, 0.0f), duration, vibrato, elasticity, snapping);
}
Tween Tweens::ShakeAnchorPos(RectTransform& target, const Vector2& strength, float duration, int vibrato,
                             float randomness, bool snapping, bool fadeOut) {
    return HookedShake(kAnchoredPosition, target, Vector3(strength, 0.0f), duration, vibrato, randomness, snapping,
                       fadeOut);
}

// Within Tweens the bare name Color finds this function, so the type needs its namespace; Text
// below is the same.
Tween Tweens::Color(Graphic& target, const engine::Color& end, float duration) {
    return Hooked(kGraphicColor, target, end, duration);
}
Tween Tweens::Fade(Graphic& target, float alpha, float duration) { return Hooked(kGraphicAlpha, target, alpha, duration); }
// Changes the group's opacity and leaves the graphics' own colours alone, unlike the overload
// above.
Tween Tweens::Fade(CanvasGroup& target, float alpha, float duration) {
    return Hooked(kGroupAlpha, target, alpha, duration);
}

Tween Tweens::Text(engine::Text& target, std::string end, float duration, bool richText, ScrambleMode scramble,
                   std::string scrambleChars) {
    // Both strings are this call's own copies, so they can be moved on without copying again.
    return HookedText(kText, target, std::move(end), duration, richText, scramble, std::move(scrambleChars));
}

}  // namespace engine
