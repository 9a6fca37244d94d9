#pragma once

#include <string_view>
#include <vector>

#include "engine/core/object.hpp"

namespace Lumenfox::GUI {

class CanvasController;

// The current world's registry of live canvas controllers, in registration order. Controllers are
// held by checked references, so one that is destroyed without unregistering is simply skipped.
class CanvasRoot {
public:
    // The current world's registry, made on first use; it ends with the world.
    static CanvasRoot& Instance();

    // Appends the controller unless it is listed already.
    void Register(CanvasController& a_Controller);
    // Removes the controller when it is listed.
    void Unregister(const CanvasController& a_Controller);
    // Removes the controller that GetController finds under this name.
    void Unregister(std::string_view a_ControllerName);
    // The first listed controller with exactly this name, or null.
    CanvasController* GetController(std::string_view a_ControllerName);
    // As GetController; when it finds none, the first listed controller (null when none is listed).
    CanvasController* GetControllerOrDefault(std::string_view a_ControllerName);

    // The live registered controllers, in registration order.
    std::vector<CanvasController*> Controllers();

private:
    CanvasRoot() = default;
    void prune();

    std::vector<engine::Ref<CanvasController>> uiCanvasHandlers;
};

}  // namespace Lumenfox::GUI
