// What recording an analytics event costs the frame that records it, and how many events a second
// the store takes to disk.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "services/analytics/local_analytics_service.hpp"

namespace {

std::filesystem::path BenchStore(const char* name) {
    auto path = std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(path);
    return path;
}

void RemoveStore(const std::filesystem::path& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

// The main thread's share: queueing one event with one value while the writer runs.
void BM_AnalyticsEventOnMainThread(benchmark::State& state) {
    auto path = BenchStore("zc_bench_analytics");
    {
        Zephyrcraft::LocalAnalyticsService service(path);
        for (auto _ : state) {
            service.CustomEvent("DistanceReached", {{"DistanceReached", 123.5f}});
        }
        state.SetItemsProcessed(state.iterations());
    }
    RemoveStore(path);
}
BENCHMARK(BM_AnalyticsEventOnMainThread);

// Events until they are on disk, in batches of a frame's worth.
void BM_AnalyticsEventsWritten(benchmark::State& state) {
    auto path = BenchStore("zc_bench_analytics_written");
    {
        Zephyrcraft::LocalAnalyticsService service(path);
        const int batch = static_cast<int>(state.range(0));
        for (auto _ : state) {
            for (int i = 0; i < batch; ++i) service.CustomEvent("CoinCollected", {{"CoinCollected", std::int32_t{i}}});
            service.Flush();
        }
        state.SetItemsProcessed(state.iterations() * batch);
    }
    RemoveStore(path);
}
BENCHMARK(BM_AnalyticsEventsWritten)->Arg(1)->Arg(16);

}  // namespace
