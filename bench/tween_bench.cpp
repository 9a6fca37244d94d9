// What tweens cost a frame, and what addressing them costs while many are alive.
//
// BM_TweenFrame updates 100,000 running tweens (a third local positions, a third group opacities,
// a third sprite colours, ten eases among them, endless yoyo loops so that none ends) through the
// world's tween manager, the work of FramePhase::Tweens. It reports the time per tween update and
// the heap allocations per frame, counted by the benchmark binary's replaced global operator new.
//
// BM_TweenAccessorFloat updates float tweens through getter/setter pairs (Tweens::To), the generic
// path. BM_TweenyFloatStep and BM_TweenyFloatSteps are the reference: the tweeny library's bare
// float tween stepped once, and 100,000 of them each stepped once per frame, out-quad eased.
//
// BM_KillByTarget, BM_KillById, BM_CompleteById and BM_RestartById address the tweens of one object
// or one id (three tweens) among 1,000 to 100,000 alive; the time should not follow the count.
//
// BM_KillByIdBulk kills one id that 1,000 to 50,000 of the 100,000 tweens carry.
//
// BM_CreateAndKill makes 10,000 tweens and kills them, including the compaction the next frame does.
#include <benchmark/benchmark.h>

#include <cstdint>
// tweeny needs <cstdint> ahead of its header.
#include <tweeny/tweeny.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "bench/alloc_counter.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_tweens.hpp"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Tween;
using engine::TweenManager;
namespace Tweens = engine::Tweens;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr Ease kEases[] = {Ease::Linear,   Ease::OutQuad,  Ease::InOutSine,  Ease::OutCubic, Ease::InOutQuad,
                           Ease::OutBack,  Ease::InQuart,  Ease::OutExpo,    Ease::InOutCirc, Ease::OutBounce};

// A headless world whose objects each carry a group and a sprite next to their transform.
struct Scene {
    engine::World world{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
    TweenManager& manager = world.Extension<TweenManager>();
    std::vector<GameObject*> objects;

    explicit Scene(int objectCount) {
        objects.reserve(static_cast<std::size_t>(objectCount));
        for (int k = 0; k < objectCount; ++k) {
            // Interface parts want an interface rectangle as their transform.
            GameObject& o = world.CreateGameObject("o", nullptr, std::make_unique<engine::RectTransform>());
            o.AddComponent<engine::CanvasGroup>();
            o.AddComponent<engine::SpriteRenderer>();
            objects.push_back(&o);
        }
    }

    // Tween number k of a mix: position, opacity or colour, by k; registered under its object, with
    // the object's id.
    Tween Make(int k, GameObject& o, int loops = -1, int only = -1) {
        const float duration = 0.5f + static_cast<float>(k % 7) * 0.25f;
        Tween t;
        switch (only >= 0 ? only : k % 3) {
            case 0: t = Tweens::LocalMove(o.transform(), Vector3(1.0f, 2.0f, 3.0f), duration); break;
            case 1: t = Tweens::Fade(*o.GetComponent<engine::CanvasGroup>(), 0.0f, duration); break;
            default: t = Tweens::Color(*o.GetComponent<engine::SpriteRenderer>(), engine::Color(1, 0, 0, 0.5f), duration);
        }
        return t.SetEase(kEases[k % 10]).SetLoops(loops, engine::LoopType::Yoyo).SetTarget(o);
    }
};

// The counters of a benchmark whose iterations are frames of `count` tweens: the time per tween and
// the heap allocations per frame since `before`.
void ReportFrames(benchmark::State& state, int count, std::uint64_t before) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(benchsupport::Allocations() - before) / frames;
    state.counters["ns_per_tween"] = benchmark::Counter(frames * count, benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * count);
}

// The scene of BM_TweenFrame for one set of arguments. Google Benchmark calls a benchmark several
// times (to find its iteration count, and once per repetition); taking a world of 33,000 objects
// down costs far more than the frames measured, so the runs of one set share a scene, and the last
// one is left to the end of the program.
Scene& FrameScene(int count, int only) {
    static Scene* scene = nullptr;
    static std::pair<int, int> key{-1, -1};
    if (scene && key == std::pair(count, only)) return *scene;
    delete scene;
    scene = new Scene(count / 3 + 1);
    key = {count, only};
    for (int k = 0; k < count; ++k) scene->Make(k, *scene->objects[static_cast<std::size_t>(k / 3)], -1, only);
    // The first frames read the start values; the steady state begins after them.
    for (int k = 0; k < 3; ++k) scene->manager.Update(kFrame, kFrame);
    return *scene;
}

void BM_TweenFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int only = static_cast<int>(state.range(1));
    Scene& scene = FrameScene(count, only);
    const std::uint64_t before = benchsupport::Allocations();
    for (auto _ : state) scene.manager.Update(kFrame, kFrame);
    ReportFrames(state, count, before);
}
// The second argument picks one kind for all tweens (0 positions, 1 opacities, 2 colours), or -1 the mix.
BENCHMARK(BM_TweenFrame)->Args({100000, -1})->Args({100000, 0})->Args({100000, 1})->Args({100000, 2})->Unit(benchmark::kMillisecond);

// Float tweens through getter/setter pairs, each writing its own float, out-quad eased like the
// tweeny reference: 100 of them stay in the cache (against BM_TweenyFloatStep), 100,000 do not
// (against BM_TweenyFloatSteps).
void BM_TweenAccessorFloat(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::World world{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
    TweenManager& manager = world.Extension<TweenManager>();
    std::vector<float> values(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        float* value = &values[static_cast<std::size_t>(k)];
        Tweens::To<float>([value] { return *value; }, [value](float v) { *value = v; }, 1.0f,
                          0.5f + static_cast<float>(k % 7) * 0.25f)
            .SetEase(Ease::OutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (int k = 0; k < 3; ++k) manager.Update(kFrame, kFrame);
    const std::uint64_t before = benchsupport::Allocations();
    for (auto _ : state) {
        manager.Update(kFrame, kFrame);
        benchmark::ClobberMemory();
    }
    ReportFrames(state, count, before);
}
BENCHMARK(BM_TweenAccessorFloat)->Arg(100)->Arg(100000);

void BM_TweenyFloatStep(benchmark::State& state) {
    auto tween = tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::quadraticOut);
    float sum = 0.0f;
    for (auto _ : state) {
        sum += tween.step(16);
        if (tween.progress() >= 1.0f) tween.seek(0);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TweenyFloatStep);

void BM_TweenyFloatSteps(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(500 + (k % 7) * 250).via(tweeny::easing::quadraticOut));
    std::vector<float> values(static_cast<std::size_t>(count));
    const std::uint64_t before = benchsupport::Allocations();
    for (auto _ : state) {
        for (std::size_t k = 0; k < tweens.size(); ++k) {
            values[k] = tweens[k].step(16);
            if (tweens[k].progress() >= 1.0f) tweens[k].seek(0);
        }
        benchmark::ClobberMemory();
    }
    ReportFrames(state, count, before);
}
BENCHMARK(BM_TweenyFloatSteps)->Arg(100000)->Unit(benchmark::kMillisecond);

// The scoped operations: `alive` tweens on alive / 3 objects, three per object with the object's
// own id; each iteration addresses one object or one id.
enum class Scope { KillByTarget, KillById, CompleteById, RestartById };

void Scoped(benchmark::State& state, Scope scope) {
    const int alive = static_cast<int>(state.range(0));
    const int objects = (alive + 2) / 3;
    Scene scene(objects);
    std::vector<std::string> ids;
    ids.reserve(static_cast<std::size_t>(objects));
    for (int k = 0; k < objects; ++k) ids.push_back("id" + std::to_string(k));
    const bool kills = scope == Scope::KillByTarget || scope == Scope::KillById || scope == Scope::CompleteById;
    for (int k = 0; k < alive; ++k) {
        const std::size_t o = static_cast<std::size_t>(k / 3);
        scene.Make(k, *scene.objects[o], 1).SetId(ids[o]).SetAutoKill(true);
    }
    scene.manager.Update(kFrame, kFrame);
    std::size_t next = 0;
    std::int64_t done = 0;
    for (auto _ : state) {
        const std::size_t o = next++ % static_cast<std::size_t>(objects);
        GameObject& object = *scene.objects[o];
        int changed = 0;
        switch (scope) {
            case Scope::KillByTarget: changed = scene.manager.ApplyToTarget(object, TweenManager::Operation::Kill); break;
            case Scope::KillById: changed = scene.manager.ApplyToId(ids[o], TweenManager::Operation::Kill); break;
            case Scope::CompleteById:
                changed = scene.manager.ApplyToId(ids[o], TweenManager::Operation::Complete, false);
                break;
            case Scope::RestartById: changed = scene.manager.ApplyToId(ids[o], TweenManager::Operation::Restart); break;
        }
        benchmark::DoNotOptimize(changed);
        done += changed;
        if (kills) {
            // The three come back so that the count stays; their making is part of the figure.
            const int first = static_cast<int>(o) * 3;
            for (int k = first; k < first + 3; ++k) scene.Make(k, object, 1).SetId(ids[o]).SetAutoKill(true);
            if ((next & 4095u) == 0) {
                // The killed records are compacted by a frame, which is not what is measured here.
                state.PauseTiming();
                scene.manager.Update(0.0f, 0.0f);
                state.ResumeTiming();
            }
        }
    }
    state.counters["tweens_reached"] = static_cast<double>(done) / static_cast<double>(state.iterations());
    state.counters["alive"] = static_cast<double>(scene.manager.ActiveCount());
}

void BM_KillByTarget(benchmark::State& state) { Scoped(state, Scope::KillByTarget); }
void BM_KillById(benchmark::State& state) { Scoped(state, Scope::KillById); }
void BM_CompleteById(benchmark::State& state) { Scoped(state, Scope::CompleteById); }
void BM_RestartById(benchmark::State& state) { Scoped(state, Scope::RestartById); }
BENCHMARK(BM_KillByTarget)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_KillById)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CompleteById)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RestartById)->Arg(1000)->Arg(10000)->Arg(100000);

// One id carried by many tweens among 100,000 alive, killed at once: the time per tween killed
// should stay flat as the id's share grows (each leaves its index in constant time).
void BM_KillByIdBulk(benchmark::State& state) {
    const int bulk = static_cast<int>(state.range(0));
    constexpr int kAlive = 100000;
    Scene scene(kAlive / 3 + 1);
    for (int k = 0; k < kAlive - bulk; ++k) scene.Make(k, *scene.objects[static_cast<std::size_t>(k / 3)]);
    for (auto _ : state) {
        state.PauseTiming();
        scene.manager.Update(0.0f, 0.0f);
        for (int k = 0; k < bulk; ++k) scene.Make(k, *scene.objects[static_cast<std::size_t>(k / 3)]).SetId("bulk");
        state.ResumeTiming();
        benchmark::DoNotOptimize(scene.manager.ApplyToId("bulk", TweenManager::Operation::Kill));
    }
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * bulk,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KillByIdBulk)->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(30)->Unit(benchmark::kMicrosecond);

void BM_CreateAndKill(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene(count / 3 + 1);
    std::vector<Tween> handles(static_cast<std::size_t>(count));
    for (auto _ : state) {
        for (int k = 0; k < count; ++k) handles[static_cast<std::size_t>(k)] = scene.Make(k, *scene.objects[static_cast<std::size_t>(k / 3)], 1);
        for (Tween& t : handles) t.Kill();
        scene.manager.Update(kFrame, kFrame);
    }
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateAndKill)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
