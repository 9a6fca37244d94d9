// Culling and batching a scene of 2,000 objects, 1,800 of them repeats of ten meshes: the CPU
// work of a frame before the draw calls (which the queue's batches count), kept well under a
// millisecond and a half, in a few dozen calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_builder.hpp"
#include "engine/render/render_queue.hpp"
#include "engine/render/renderer.hpp"

namespace {

// The scene: a camera over a field 200 m deep, ten prop meshes repeated 180 times each across it
// (some behind the camera or off to the sides, as in a level), and 200 unique-coloured boxes and
// spheres (each with a material of its own, colours differing) on a moving path.
struct Scene {
    engine::World world{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
    engine::Camera* camera = nullptr;
    std::vector<engine::Transform*> movers;

    Scene() {
        engine::Screen::SetSize(540, 960);
        auto& cameraObject = world.CreateGameObject("camera");
        cameraObject.transform().position({0.0f, 12.0f, -10.0f});
        cameraObject.transform().eulerAngles({15.0f, 0.0f, 0.0f});
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->farClipPlane(400.0f);

        std::vector<std::shared_ptr<const engine::Mesh>> props;
        for (int m = 0; m < 10; ++m) props.push_back(std::make_shared<const engine::Mesh>(engine::MeshBuilder::RoundedBox({1, 1 + 0.2f * static_cast<float>(m), 1}, 0.2f, 2)));
        auto material = std::make_shared<engine::Material>();
        for (int i = 0; i < 1800; ++i) {
            auto& object = world.CreateGameObject("prop");
            float x = std::fmod(static_cast<float>(i) * 7.31f, 120.0f) - 60.0f;
            float z = std::fmod(static_cast<float>(i) * 3.17f, 260.0f) - 40.0f;
            object.transform().position({x, 0.0f, z});
            auto& renderer = object.AddComponent<engine::MeshRenderer>();
            renderer.mesh(props[static_cast<std::size_t>(i % 10)]);
            renderer.sharedMaterial(material);
        }
        for (int i = 0; i < 200; ++i) {
            auto& object = world.CreateGameObject("mover");
            object.transform().position({static_cast<float>(i % 20) - 10.0f, 2.0f, static_cast<float>(i)});
            auto& renderer = object.AddComponent<engine::MeshRenderer>();
            renderer.shape(i % 2 == 0 ? engine::MeshShape::Box : engine::MeshShape::Sphere);
            renderer.sharedMaterial(material);
            renderer.material().color({static_cast<float>(i % 20) / 20.0f, 0.6f, 0.4f, 1.0f});
            movers.push_back(&object.transform());
        }
        world.Step();
    }
};

void BM_RenderQueueBuild(benchmark::State& state) {
    Scene scene;
    engine::RenderQueue queue;
    float t = 0.0f;
    for (auto _ : state) {
        // The movers move each frame, as a game's objects do, so their matrices are recomputed.
        t += 1.0f / 60.0f;
        for (std::size_t i = 0; i < scene.movers.size(); ++i) scene.movers[i]->Translate({0.0f, 0.01f * std::sin(t + static_cast<float>(i)), 0.0f});
        queue.Build(scene.world, *scene.camera);
        benchmark::DoNotOptimize(queue.instances().data());
    }
    state.counters["objects"] = 2000;
    state.counters["drawn"] = static_cast<double>(queue.items().size());
    state.counters["culled"] = static_cast<double>(queue.culledCount());
    state.counters["draw_calls"] = static_cast<double>(queue.batches().size());
}
BENCHMARK(BM_RenderQueueBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
