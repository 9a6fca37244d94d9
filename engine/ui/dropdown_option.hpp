#pragma once

#include <string>

namespace engine {

// One choice of a dropdown: its text and, optionally, the name of a sprite shown with it.
struct DropdownOption {
    std::string text;
    std::string sprite;

    friend bool operator==(const DropdownOption&, const DropdownOption&) = default;
};

}  // namespace engine
