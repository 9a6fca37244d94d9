// Building and tearing down a scene of many objects: destroying them must stay linear in their
// number (a large level unloads in one go).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/clock.hpp"
#include "engine/core/world.hpp"

namespace {

void BM_WorldTeardown(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>(1.0 / 60.0));
        for (int i = 0; i < count; ++i) {
            engine::GameObject& root = world->CreateGameObject("root");
            world->CreateGameObject("child", &root);
        }
        world->Step();
        state.ResumeTiming();
        world.reset();
    }
    state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_WorldTeardown)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
