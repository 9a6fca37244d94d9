/*
 * Keeps a list of controllers for each world and finds them by name. Lookups and changes first
 * prune dead references, which lets the code after them use the entries directly. Registration
 * order decides between equal names and picks the fallback controller.
 */
#include "lumenfox/gui/canvas_root.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/world_context.hpp"

#include "lumenfox/gui/canvas_controller.hpp"

namespace Lumenfox::GUI {

CanvasRoot& CanvasRoot::Instance() {
    // One a world, ending with its context, after its controllers.
    static engine::WorldLocal<std::unique_ptr<CanvasRoot>> roots;
    std::unique_ptr<CanvasRoot>& root = roots.get();
    // The constructor is private, so std::make_unique could not call it; new works inside this
    // member.
    if (!root) root.reset(new CanvasRoot());
    return *root;
}

void CanvasRoot::prune() {
    std::erase_if(uiCanvasHandlers, [](const engine::Ref<CanvasController>& ref) { return !ref; });
}

void CanvasRoot::Register(CanvasController& a_Controller) {
    prune();
    for (const auto& ref : uiCanvasHandlers) {
        // Registering again keeps the controller's original position, and with it its rank as a
        // fallback.
        if (ref.Get() == &a_Controller) return;
    }
    uiCanvasHandlers.emplace_back(&a_Controller);
}

void CanvasRoot::Unregister(const CanvasController& a_Controller) {
    prune();
    auto it = std::find_if(uiCanvasHandlers.begin(), uiCanvasHandlers.end(),
                           [&](const engine::Ref<CanvasController>& ref) { return ref.Get() == &a_Controller; });
    if (it != uiCanvasHandlers.end()) uiCanvasHandlers.erase(it);
}

void CanvasRoot::Unregister(std::string_view a_ControllerName) {
    if (CanvasController* found = GetController(a_ControllerName)) Unregister(*found);
}

CanvasController* CanvasRoot::GetController(std::string_view a_ControllerName) {
    prune();
    for (const auto& ref : uiCanvasHandlers) {
        // Dereferencing without a test relies on the prune above. The name is read at each lookup,
        // so a later rename counts.
        if (ref->ControllerName() == a_ControllerName) return ref.Get();
    }
    return nullptr;
}

CanvasController* CanvasRoot::GetControllerOrDefault(std::string_view a_ControllerName) {
    if (CanvasController* found = GetController(a_ControllerName)) return found;
    // GetController has already pruned, so the front entry is live. With "Main" and "Shop"
    // registered in that order, asking for "Map" yields "Main".
    return uiCanvasHandlers.empty() ? nullptr : uiCanvasHandlers.front().Get();
}

std::vector<CanvasController*> CanvasRoot::Controllers() {
    prune();
    std::vector<CanvasController*> out;
    for (const auto& ref : uiCanvasHandlers) out.push_back(ref.Get());
    return out;
}

}  // namespace Lumenfox::GUI
