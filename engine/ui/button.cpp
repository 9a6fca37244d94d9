/*
 * Turns the click hook inherited from Selectable into an event.
 */
#include "engine/ui/button.hpp"

namespace engine {

void Button::OnPointerClick() { onClick.Invoke(); }

}  // namespace engine
