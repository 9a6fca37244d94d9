#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text made safe to stand in an HTML page, in an element or a quoted attribute: & < > " and '
// become entities.
std::string EscapeHtml(std::string_view text);

}  // namespace engine
