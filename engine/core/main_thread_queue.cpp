/*
 * Gathers calls from other threads in a mutex-guarded list and runs them from a system registered
 * in the world's input phase. The list lives in a shared block that posters reference weakly.
 */
#include "engine/core/main_thread_queue.hpp"

#include <exception>

#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"

namespace engine {

MainThreadQueue::MainThreadQueue(World& world) : world_(world) {
    systemId_ = world_.AddSystem(FramePhase::InputPoll, "main thread queue", [this] { Drain(); });
}

MainThreadQueue::~MainThreadQueue() {
    {
        std::lock_guard lock(shared_->mutex);
        // A poster may already have locked its weak pointer and be waiting for the mutex; the
        // closed flag makes it drop its call.
        shared_->open = false;
        shared_->calls.clear();
    }
    world_.RemoveSystem(systemId_);
}

void MainThreadQueue::Post(Call call) {
    if (!call) return;
    std::lock_guard lock(shared_->mutex);
    if (shared_->open) shared_->calls.push_back(std::move(call));
}

void MainThreadQueue::Drain() {
    std::vector<Call> due;
    {
        std::lock_guard lock(shared_->mutex);
        // Taking the list out lets calls run without the mutex, so one that posts again does not
        // deadlock.
        due.swap(shared_->calls);
    }
    // One failing call must not swallow the others queued behind it.
    for (auto& call : due) {
        try {
            call();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->calls.size();
}

std::function<void(MainThreadQueue::Call)> MainThreadQueue::Poster() {
    std::weak_ptr<Shared> weak = shared_;
    return [weak](Call call) {
        if (!call) return;
        if (auto shared = weak.lock()) {
            std::lock_guard lock(shared->mutex);
            if (shared->open) shared->calls.push_back(std::move(call));
        }
    };
}

}  // namespace engine
