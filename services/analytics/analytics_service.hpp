#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace Zephyrcraft {

// A value an analytics event carries: whole numbers, single and double floats, or text.
using AnalyticsValue = std::variant<std::int32_t, float, double, std::string>;

// One named value of an event.
struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

// Text form of a value's type, as the stores keep it: "int", "float", "double", "text".
const char* TypeName(const AnalyticsValue& value);
// The value as a number (texts read as 0), for sums and means.
double NumericValue(const AnalyticsValue& value);
// The value written out ("12.5", "7", the text itself).
std::string ValueText(const AnalyticsValue& value);

// The operations the game asks of an analytics service. Calls return at once; nothing is
// reported back except the personal-data address. Main thread only.
class AnalyticsService {
public:
    using UrlHandler = std::function<void(const std::string& url)>;
    using FailureHandler = std::function<void(const std::string& reason)>;

    virtual ~AnalyticsService() = default;

    // Records a custom event with its parameters (none for a bare event).
    virtual void CustomEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    // Asks for the address of the player's personal-data page; exactly one handler runs later, on
    // the main thread.
    virtual void RequestDataUrl(UrlHandler onUrl, FailureHandler onFailure) = 0;
};

}  // namespace Zephyrcraft
