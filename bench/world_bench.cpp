// Building and tearing down a scene of many objects: destroying them must stay linear in their
// number (a large level unloads in one go). The statics that reach the current world's context
// (the screen, a static event, a world-local value) on the paths the layout and the game take
// every frame, beside a plain event for scale.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/clock.hpp"
#include "engine/core/event.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_context.hpp"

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

void BM_ScreenWidthInAWorld(benchmark::State& state) {
    engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    engine::Screen::SetSize(1080, 1920);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Screen::width());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScreenWidthInAWorld);

void BM_WorldLocalInAWorld(benchmark::State& state) {
    static engine::WorldLocal<int> value;
    engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    for (auto _ : state) benchmark::DoNotOptimize(++value.get());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldLocalInAWorld);

// One subscriber, the case of the game's static events.
void BM_StaticEventInvokeInAWorld(benchmark::State& state) {
    static engine::WorldEvent<float> raised;
    engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    float sum = 0.0f;
    engine::Subscription subscription = raised.Subscribe([&](float v) { sum += v; });
    for (auto _ : state) raised.Invoke(1.0f);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StaticEventInvokeInAWorld);

void BM_PlainEventInvoke(benchmark::State& state) {
    engine::Event<float> raised;
    float sum = 0.0f;
    engine::Subscription subscription = raised.Subscribe([&](float v) { sum += v; });
    for (auto _ : state) raised.Invoke(1.0f);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainEventInvoke);

}  // namespace
