// What the interface costs a frame, without OpenGL: the interface system's whole frame work (layout
// of every element, pointer routing, painting into the draw list the renderer uploads) for a busy
// screen, the number of draw calls (batches) a screen sharing the atlas needs, and laying out a long
// text.
//
// BM_InterfaceFrame2000Widgets: a scrolling shop-like screen of 1,000 cells, each an image with a
// sprite and a text label (2,000 widgets, about 9,000 glyph quads), under a root canvas on a
// 1080 x 1920 screen; one iteration is one UiSystem::Update with the pointer resting over it.
// BM_InterfaceBatches200Widgets: 100 cells (200 widgets: sprites, plain colours and texts
// interleaved), with the batch count as the "batches" counter.
// BM_InterfaceFrame2000StyledWidgets / BM_InterfaceBatches200StyledWidgets: the same screens drawn
// as the game draws them: every cell a rounded panel with a border, a gradient and a soft shadow
// (three shaped quads), every fourth cell turned by a few degrees and its label outlined with a
// drop shadow (three quads a glyph), as the game outlines its titles and numbers.
// BM_InterfaceFrame2000OutlinedTexts: the styled screen with every label outlined and shadowed,
// the worst case.
// BM_GlyphLayout10000Characters: TextLayout::Build of 10,000 characters of wrapped prose into a
// 1,000-unit-wide rectangle, glyphs already baked.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/glyph_cache.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_layout.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

using namespace engine;

RectTransform& Element(World& world, const std::string& name, GameObject& parent, Vector2 anchor, Vector2 position,
                       Vector2 size) {
    GameObject& object = world.CreateGameObject(name, &parent, std::make_unique<RectTransform>());
    auto& rect = static_cast<RectTransform&>(object.transform());
    rect.anchorMin(anchor);
    rect.anchorMax(anchor);
    rect.sizeDelta(size);
    rect.anchoredPosition(position);
    return rect;
}

// A screen of cells in a grid, each an image (a sprite, or a plain colour every third cell when
// asked) and a label, like the upgrade and gear lists.
struct BusyScreen {
    // How many of the styled cells outline their label: one in `outlineEvery`.
    explicit BusyScreen(int cells, bool mixPlainColours, bool styled = false, int outlineEvery = 4)
        : world(std::make_unique<ManualClock>()) {
        Debug::SetStderrEnabled(false);
        engine::Screen::SetSize(1080, 1920);
        GameObject& root = world.CreateGameObject("Canvas", nullptr, std::make_unique<RectTransform>());
        root.AddComponent<Canvas>();
        UiSystem& ui = world.Extension<UiSystem>();
        std::vector<std::uint8_t> pixels(32 * 32 * 4, 200);
        ui.atlas().AddSprite("cell", 32, 32, pixels);
        ui.atlas().AddSprite("coin", 32, 32, pixels);
        const int columns = 10;
        for (int i = 0; i < cells; ++i) {
            const float x = -486.0f + 108.0f * static_cast<float>(i % columns);
            const float y = 900.0f - 20.0f * static_cast<float>(i / columns);
            RectTransform& cell = Element(world, "Cell", root, {0.5f, 0.5f}, {x, y}, {100, 18});
            auto& image = cell.gameObject().AddComponent<Image>();
            if (!(mixPlainColours && i % 3 == 0)) image.sprite(i % 2 ? "cell" : "coin");
            if (styled) {
                image.cornerRadius(6.0f);
                image.border(2.0f, Color::Black());
                image.gradient({0.8f, 0.8f, 0.8f, 1.0f});
                image.shadow({{0.0f, -3.0f}, 4.0f, {0.0f, 0.0f, 0.0f, 0.4f}});
                if (i % 4 == 0) cell.localEulerAngles({0.0f, 0.0f, 3.0f});
            }
            RectTransform& label = Element(world, "Label", cell.gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 18});
            auto& text = label.gameObject().AddComponent<Text>();
            text.text("Item " + std::to_string(i));
            text.fontSize(14);
            text.raycastTarget(false);
            if (styled && i % outlineEvery == 0) {
                text.outline(1.5f, Color::Black());
                text.shadow({0.0f, -1.5f}, {0.0f, 0.0f, 0.0f, 0.5f});
            }
        }
        world.input().QueueMouseMove({540.0f, 960.0f});
        world.Step();  // bakes the glyphs and lays every text out once
        system = &ui;
    }

    World world;
    UiSystem* system = nullptr;
};

// Runs the interface's frame work of a screen once an iteration and reports what it drew.
void RunFrames(benchmark::State& state, BusyScreen& screen) {
    for (auto _ : state) {
        screen.system->Update();
        benchmark::DoNotOptimize(screen.system->DrawList().vertices.data());
    }
    state.counters["widgets"] = static_cast<double>(screen.system->layout().elementCount() - 1);
    state.counters["quads"] = static_cast<double>(screen.system->DrawList().vertices.size() / 4);
    state.counters["batches"] = static_cast<double>(screen.system->DrawList().batches.size());
}

void BM_InterfaceFrame2000Widgets(benchmark::State& state) {
    BusyScreen screen(1000, false);
    RunFrames(state, screen);
}
BENCHMARK(BM_InterfaceFrame2000Widgets)->Unit(benchmark::kMicrosecond);

void BM_InterfaceBatches200Widgets(benchmark::State& state) {
    BusyScreen screen(100, true);
    RunFrames(state, screen);
}
BENCHMARK(BM_InterfaceBatches200Widgets)->Unit(benchmark::kMicrosecond);

void BM_InterfaceFrame2000StyledWidgets(benchmark::State& state) {
    BusyScreen screen(1000, false, true);
    RunFrames(state, screen);
}
BENCHMARK(BM_InterfaceFrame2000StyledWidgets)->Unit(benchmark::kMicrosecond);

void BM_InterfaceFrame2000OutlinedTexts(benchmark::State& state) {
    BusyScreen screen(1000, false, true, 1);
    RunFrames(state, screen);
}
BENCHMARK(BM_InterfaceFrame2000OutlinedTexts)->Unit(benchmark::kMicrosecond);

void BM_InterfaceBatches200StyledWidgets(benchmark::State& state) {
    BusyScreen screen(100, true, true);
    RunFrames(state, screen);
}
BENCHMARK(BM_InterfaceBatches200StyledWidgets)->Unit(benchmark::kMicrosecond);

void BM_GlyphLayout10000Characters(benchmark::State& state) {
    Debug::SetStderrEnabled(false);
    UiAtlas atlas;
    GlyphCache glyphs(atlas);
    const std::string sentence = "The quick brown fox jumps over the lazy dog, 1234567890 times! ";
    std::string text;
    while (text.size() < 10000) text += sentence;
    text.resize(10000);
    TextLayout::Settings settings;
    settings.fontSize = 32.0f;
    settings.alignment = TextAnchor::UpperLeft;
    settings.size = {1000.0f, 20000.0f};
    settings.bakeIndex = GlyphCache::BakeIndexFor(32.0f);
    TextLayout layout;
    layout.Build(text, settings, glyphs);  // bakes the glyphs
    for (auto _ : state) {
        layout.Build(text, settings, glyphs);
        benchmark::DoNotOptimize(layout.glyphs().data());
    }
    state.counters["glyphs"] = static_cast<double>(layout.glyphs().size());
    state.counters["lines"] = layout.lineCount();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_GlyphLayout10000Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
