// What recording a session costs a frame: the clock's reading, a frame's input (a press with its
// move, as a tap or a click gives), and the wall-clock reading the game makes now and then, written
// to a replay file as the game does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/play/replay.hpp"

namespace {

void BM_ReplayRecordFrame(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zc_replay_bench_" + std::to_string(getpid()) + ".replay");
    Zephyrcraft::ReplayHeader header;
    header.version = "bench";
    header.width = 540;
    header.height = 960;
    {
        Zephyrcraft::ReplayRecorder recorder(path, header);
        const bool withInput = state.range(0) != 0;
        std::vector<engine::Input::RawEvent> events;
        if (withInput) {
            events.push_back({engine::Input::EventKind::MouseMove, 0, false, engine::TouchPhase::Moved, {270.0f, 480.0f}});
            events.push_back({engine::Input::EventKind::MouseButton, 0, true, engine::TouchPhase::Began, {}});
        }
        const std::string text;
        double clock = 0.0;
        for (auto _ : state) {
            clock += 1.0 / 60.0;
            recorder.Frame(clock);
            recorder.Input(events, text, 540, 960);
        }
    }
    std::filesystem::remove(path);
}
// 0: a frame without input (most frames); 1: a frame with a press.
BENCHMARK(BM_ReplayRecordFrame)->Arg(0)->Arg(1);

}  // namespace
