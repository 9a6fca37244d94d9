#pragma once

#include "engine/core/event.hpp"
#include "engine/ui/selectable.hpp"

namespace engine {

// A push button: clicks when the pointer is released over the same button it went down on.
class Button : public Selectable {
public:
    // Raised on each click.
    Event<> onClick;

protected:
    void OnPointerClick() override;
};

}  // namespace engine
