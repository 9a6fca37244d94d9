#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/world_extension.hpp"

namespace engine {

class World;

// Work handed to the main thread from any thread: SDK completions, network results. Posted calls
// run at the start of the next frame (in the input phase, before Start and the fixed steps), in
// the order they were posted, so a service's notifications interleave with the frame like input
// does and never run beside the game's own code.
class MainThreadQueue : public WorldExtension {
public:
    using Call = std::function<void()>;

    explicit MainThreadQueue(World& world);
    ~MainThreadQueue() override;

    // Queues a call; safe from any thread, also while the queue is being drained.
    void Post(Call call);
    // Runs every call queued so far; calls posted while draining wait for the next drain. Main
    // thread only; the world does it once a frame.
    void Drain();
    // Calls waiting to run.
    std::size_t Pending() const;

    // A posting function that outlives nothing: once the queue is gone, posting does nothing.
    // Hand this to threads that may finish after the world.
    std::function<void(Call)> Poster();

private:
    struct Shared {
        mutable std::mutex mutex;
        std::vector<Call> calls;
        bool open = true;
    };

    World& world_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::uint64_t systemId_ = 0;
};

}  // namespace engine
