// The cost of one fixed physics step: a lone character among static scenery, and a crowd.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/clock.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/sphere_collider.hpp"

namespace {

// A world whose every frame is exactly one fixed step.
std::unique_ptr<engine::World> MakeWorld() {
    auto world = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>(0.02));
    world->Extension<engine::PhysicsWorld>();
    return world;
}

void StaticBox(engine::World& world, engine::Vector3 at, engine::Vector3 size) {
    engine::GameObject& object = world.CreateGameObject("static");
    object.transform().position(at);
    object.AddComponent<engine::BoxCollider>().size(size);
}

engine::Rigidbody& Ball(engine::World& world, engine::Vector3 at) {
    engine::GameObject& object = world.CreateGameObject("ball");
    object.transform().position(at);
    object.AddComponent<engine::SphereCollider>();
    return object.AddComponent<engine::Rigidbody>();
}

// One dynamic body sliding over a ground among 50 static colliders (49 crates and the ground).
void BM_PhysicsStepOneBodyFiftyStatics(benchmark::State& state) {
    auto world = MakeWorld();
    StaticBox(*world, {0, -0.5f, 0}, {400, 1, 400});
    for (int i = 0; i < 49; ++i) StaticBox(*world, {static_cast<float>(i % 7) * 6 - 18, 1, static_cast<float>(i / 7) * 6 + 10}, {1, 2, 1});
    engine::Rigidbody& body = Ball(*world, {0, 0.5f, 0});
    body.velocity({0.5f, 0, 8});
    for (int i = 0; i < 10; ++i) world->Step();
    int steps = 0;
    for (auto _ : state) {
        world->Step();
        // Keep the body among the crates so the step does the same work throughout.
        if (++steps % 200 == 0) {
            body.position({0, 0.5f, 0});
            body.velocity({0.5f, 0, 8});
        }
    }
    benchmark::DoNotOptimize(body.position());
}
BENCHMARK(BM_PhysicsStepOneBodyFiftyStatics)->Unit(benchmark::kMicrosecond);

// 1,000 dynamic balls settling into a pile on a ground.
void BM_PhysicsStepThousandBodies(benchmark::State& state) {
    auto world = MakeWorld();
    StaticBox(*world, {0, -0.5f, 0}, {400, 1, 400});
    for (int i = 0; i < 1000; ++i) {
        Ball(*world, {static_cast<float>(i % 10) * 1.1f, 0.5f + static_cast<float>(i / 100) * 1.1f,
                      static_cast<float>((i / 10) % 10) * 1.1f});
    }
    for (int i = 0; i < 5; ++i) world->Step();
    for (auto _ : state) world->Step();
}
BENCHMARK(BM_PhysicsStepThousandBodies)->Unit(benchmark::kMillisecond);

}  // namespace
