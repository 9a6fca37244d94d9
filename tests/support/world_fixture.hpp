#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"

namespace testsupport {

// A headless world with a manual clock (60 frames a second unless a test changes it), its debug
// log captured instead of printed, and helpers to step frames and inject input.
class WorldFixture : public ::testing::Test {
protected:
    WorldFixture()
        : capture_([this](const engine::LogEntry& entry) { log_.push_back(entry); }),
          clock_(new engine::ManualClock(1.0 / 60.0)),
          world_(std::make_unique<engine::World>(std::unique_ptr<engine::Clock>(clock_))) {
        stderrWas_ = engine::Debug::StderrEnabled();
        engine::Debug::SetStderrEnabled(false);
    }
    ~WorldFixture() override { engine::Debug::SetStderrEnabled(stderrWas_); }

    // The world goes before the test's own members, which its destroy hooks may still touch.
    void TearDown() override { world_.reset(); }

    engine::World& world() { return *world_; }
    engine::ManualClock& clock() { return *clock_; }
    engine::Input& input() { return world_->input(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world_->Step();
    }

    // Presses (or releases) the primary pointer at a position; applied at the next frame.
    void Pointer(bool down, engine::Vector2 position = {0, 0}) {
        input().QueueMouseMove(position);
        input().QueueMouseButton(0, down);
    }

    const std::vector<engine::LogEntry>& Log() const { return log_; }
    // The messages of the captured lines of one type, in order.
    std::vector<std::string> Messages(engine::LogType type) const {
        std::vector<std::string> out;
        for (const auto& e : log_) {
            if (e.type == type) out.push_back(e.message);
        }
        return out;
    }
    void ClearLog() { log_.clear(); }

private:
    // Declared first so that the capture outlives the world's teardown.
    std::vector<engine::LogEntry> log_;
    engine::ScopedLogListener capture_;
    bool stderrWas_ = true;
    engine::ManualClock* clock_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace testsupport
