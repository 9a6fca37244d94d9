#pragma once

#include <cstdint>
#include <string>

#include "engine/core/coroutine.hpp"
#include "engine/core/object.hpp"

namespace engine {
class Text;
}

namespace Zephyrcraft {

// A number counting up on a text, a frame at a time: countUpTime equal integer steps from start
// (the step truncated toward zero), then the exact final value; each shown value is followed by
// postFix. The caller starts it on its own screen's component. A text destroyed meanwhile ends it.
engine::Coroutine CountUp(engine::Ref<engine::Text> textField, std::int32_t startCoin, std::int32_t finalCoin,
                          std::int32_t countUpTime, std::string postFix);

}  // namespace Zephyrcraft
