#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Time;

// Calls made by name after a delay of scaled time, optionally repeating; run once a frame
// after the timed sequences. A call added while the calls run waits for the next frame.
class DelayedCalls {
public:
    explicit DelayedCalls(const Time& time) : time_(time) {}

    void Add(Component& owner, std::string name, float delaySeconds, float repeatSeconds, std::function<void()> call);
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    bool IsPending(const Component& owner, std::string_view name) const;

    // Runs every call that is due.
    void Run();

private:
    struct Entry {
        std::uint64_t serial;
        Component* owner;
        std::string name;
        double due;
        float repeat;  // seconds between repeats; 0 for a single call
        std::function<void()> call;
        bool cancelled = false;
    };

    const Time& time_;
    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
