#pragma once

#include <string>
#include <typeinfo>

namespace Lumenfox {

// The simple name of a type, without namespaces or template arguments:
// Lumenfox::GUI::CanvasController gives "CanvasController".
std::string SimpleTypeName(const std::type_info& type);

}  // namespace Lumenfox
