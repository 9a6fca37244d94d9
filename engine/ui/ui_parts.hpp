#pragma once

namespace engine {

class Canvas;
class ContentSizeFitter;
class LayoutGroup;
class CanvasGroup;
class Graphic;
class RectMask2D;
class Selectable;

// The interface parts that sit on one element, registered by each part as it wakes and cleared as
// it is destroyed, so that the per-frame walk never searches an object's components.
struct UiParts {
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    Canvas* canvas = nullptr;
    RectMask2D* mask = nullptr;
    Selectable* selectable = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    ContentSizeFitter* fitter = nullptr;
};

}  // namespace engine
