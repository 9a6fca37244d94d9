/*
 * Animates a number on a text as a coroutine that writes one value per frame and looks the text up
 * again after each wait, since it may be gone by then.
 */
#include "game/progression/count_up.hpp"

#include "engine/ui/text.hpp"

namespace Zephyrcraft {

engine::Coroutine CountUp(engine::Ref<engine::Text> textField, std::int32_t startCoin, std::int32_t finalCoin,
                          std::int32_t countUpTime, std::string postFix) {
    // 64-bit, so the difference of two far-apart totals does not overflow.
    const std::int64_t step =
        countUpTime > 0 ? (static_cast<std::int64_t>(finalCoin) - startCoin) / countUpTime : 0;
    // From 100 to 205 in 10 frames the step is 10: the loop shows 110 to 200, and the last line
    // makes up the missing 5. A count of zero or less shows the final value at once.
    std::int64_t value = startCoin;
    for (std::int32_t i = 0; i < countUpTime; ++i) {
        value += step;
        engine::Text* text = textField.Get();
        if (!text) co_return;
        text->text(std::to_string(value) + postFix);
        co_await engine::NextFrame{};
    }
    if (engine::Text* text = textField.Get()) text->text(std::to_string(finalCoin) + postFix);
}

}  // namespace Zephyrcraft
