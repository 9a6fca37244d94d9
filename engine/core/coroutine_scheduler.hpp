#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/coroutine.hpp"

namespace engine {

class Component;
class Time;

// Runs the timed sequences of a world: resumes each at the frame phase its wait names, stops
// those of components that are deactivated or destroyed, and contains their exceptions.
class CoroutineScheduler {
public:
    explicit CoroutineScheduler(const Time& time) : time_(time) {}
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the sequence up to its first wait and keeps it if it is not finished.
    CoroutineHandle Start(Component& owner, Coroutine coroutine);
    void Stop(CoroutineHandle handle);
    void StopAllOf(const Component& owner);
    bool IsRunning(CoroutineHandle handle) const;
    std::size_t RunningCount() const;

    // Resumes the sequences waiting on time, the next frame or a predicate (after frame updates).
    void ResumeFrame();
    // Resumes the sequences waiting for the end of the frame.
    void ResumeEndOfFrame();

    // The phase counter that keeps a wait from being resumed in the phase that set it.
    static std::int64_t CurrentTick();

private:
    struct Entry {
        std::uint64_t id;
        Component* owner;
        Coroutine::Handle root;
        bool running = false;
        bool stopRequested = false;
    };

    void Resume(bool endOfFrame);
    void Advance(Entry& entry);
    bool IsDue(const Coroutine::promise_type& leaf, bool endOfFrame) const;
    void Finish(std::size_t index);
    void Compact();

    const Time& time_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    bool walking_ = false;
};

}  // namespace engine
