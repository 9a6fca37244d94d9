// Log capture: how many lines a second a JSON capture file takes, and what one captured line adds
// to a frame (compare the frame with no capture, a JSON capture and a text capture).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/clock.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/world.hpp"
#include "lumenfox/utils/c_debug.hpp"
#include "lumenfox/utils/debug_controller.hpp"

namespace {

using Lumenfox::Utils::CDebug;
using Lumenfox::Utils::DebugController;
using Lumenfox::Utils::EFileType;
using Lumenfox::Utils::ELogType;

// Runs in a fresh working directory (captures go under it) with stderr quiet; removes it after.
class CaptureScope {
public:
    CaptureScope() : previous_(std::filesystem::current_path()), stderrWas_(engine::Debug::StderrEnabled()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zc_capture_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        engine::Debug::SetStderrEnabled(false);
    }
    ~CaptureScope() {
        engine::Debug::SetStderrEnabled(stderrWas_);
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path previous_, dir_;
    bool stderrWas_;
};

void BM_JsonCaptureLines(benchmark::State& state) {
    CaptureScope scope;
    engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    world.CreateGameObject("Logs").AddComponent<DebugController>(DebugController::Settings{"Bench", EFileType::JSON, false});
    for (auto _ : state) CDebug::Log("player landed at 1234 m", ELogType::Logic);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JsonCaptureLines);

// Logs one line every update.
struct Chatty : engine::Component {
    void Update() override { CDebug::Log("frame update", ELogType::Logic); }
};

// Arg 0: no capture, 1: JSON capture, 2: text capture.
void BM_FrameWithOneLoggedLine(benchmark::State& state) {
    CaptureScope scope;
    engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    for (int i = 0; i < 100; ++i) world.CreateGameObject("Prop " + std::to_string(i));
    world.CreateGameObject("Chatty").AddComponent<Chatty>();
    if (state.range(0) > 0) {
        const EFileType type = state.range(0) == 1 ? EFileType::JSON : EFileType::TXT;
        world.CreateGameObject("Logs").AddComponent<DebugController>(DebugController::Settings{"Bench", type, false});
    }
    for (auto _ : state) world.Step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithOneLoggedLine)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
