#pragma once

// The tweens of the interface's components, beside the tweening library's own under the same name
// (Tweens::Fade(group, 0.0f, 0.3f)): the library (engine/tween) knows nothing of the interface, so
// these reach their properties through hooks (TweenPropertyHook, TweenTextHook). They register
// under the component they animate and behave as the library's own.

#include <string>

#include "engine/core/color.hpp"
#include "engine/core/math.hpp"
#include "engine/tween/scramble_mode.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tweens.hpp"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Text;

namespace Tweens {

// ---- interface rectangles
Tween AnchorPos(RectTransform& target, const Vector2& end, float duration, bool snapping = false);
Tween AnchorPos3D(RectTransform& target, const Vector3& end, float duration, bool snapping = false);
Tween SizeDelta(RectTransform& target, const Vector2& end, float duration, bool snapping = false);
Tween PunchAnchorPos(RectTransform& target, const Vector2& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f, bool snapping = false);
Tween ShakeAnchorPos(RectTransform& target, const Vector2& strength, float duration, int vibrato = 10,
                     float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

// ---- colours and opacity
// An interface graphic (image, raw image, text).
Tween Color(Graphic& target, const engine::Color& end, float duration);
Tween Fade(Graphic& target, float alpha, float duration);
// A group-visibility component's opacity.
Tween Fade(CanvasGroup& target, float alpha, float duration);

// ---- text
// Types the end text out over the duration, over the old text (relative: after it). Rich text
// keeps <...> tags whole; a scramble mode shows random characters where the end text is not
// reached yet (Custom: drawn from scrambleChars).
Tween Text(engine::Text& target, std::string end, float duration, bool richText = false,
           ScrambleMode scramble = ScrambleMode::None, std::string scrambleChars = {});

}  // namespace Tweens

}  // namespace engine
