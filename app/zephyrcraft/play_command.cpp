// `zephyrcraft play`: starts the game. Until the game's scenes exist it starts what does exist
// (the engine's frame loop in a window, the tuning load and the save store), shows the start of a
// run as it will be seen (the character at the top of the ramp over the track) and says so.
#include <filesystem>
#include <iostream>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "game/player/character_rig.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/quit_signals.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/world.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/render/frame_stats.hpp"
#include "engine/render/renderer3d.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

namespace zephyrcraft_app {

namespace {

// Frames a headless run stops after when --frames is not given; a window runs until it closes.
constexpr int kHeadlessFrames = 120;

struct PlayOptions {
    bool headless = false;
    bool stats = false;
    int frames = 0;  // 0: not given
    std::string save;
    std::string screenshot;
};

// The start of a run as the player sees it: the character at the top of the ramp, the track with
// its distance markers running away below, the sky behind.
void BuildStartScene(engine::World& world) {
    engine::Camera& camera = AddMainCamera(world, {0.55f, 0.75f, 0.95f, 1.0f});
    // Behind the ramp and to its right, looking at its middle: the slope falls away across the
    // narrow portrait view with the track beyond it.
    camera.transform().position({8.0f, 13.0f, -14.0f});
    camera.transform().eulerAngles({15.4f, -18.4f, 0.0f});
    AddSun(world);

    AddShape(world, "Ground", engine::MeshShape::Box, {0.0f, -0.5f, 105.0f}, {80.0f, 1.0f, 220.0f},
             {0.45f, 0.70f, 0.35f, 1.0f});
    for (int z = 30; z <= 130; z += 10) {
        AddShape(world, "Marker", engine::MeshShape::Box, {-3.0f, 0.05f, static_cast<float>(z)}, {1.5f, 0.1f, 0.3f},
                 {0.95f, 0.95f, 0.95f, 1.0f});
    }
    // A plank 24 long falling 25 degrees along the track, from its top end near z = -1, y = 11.4.
    auto& ramp = AddShape(world, "Ramp", engine::MeshShape::Box, {0.0f, 6.2f, 10.0f}, {3.0f, 0.4f, 24.0f},
                          {0.95f, 0.55f, 0.20f, 1.0f});
    ramp.transform().eulerAngles({25.0f, 0.0f, 0.0f});

    engine::GameObject& character = world.CreateGameObject("Character");
    // On the slope, a step below the top end.
    character.transform().position({0.0f, 10.84f, 0.56f});
    Zephyrcraft::CharacterRig::Build(world.CreateGameObject("Model", &character));
}

int Play(const PlayOptions& options) {
    const bool windowed = ShouldOpenWindow(options.headless);
    const int frames = options.frames > 0 ? options.frames : (windowed ? -1 : kHeadlessFrames);
    // A window runs on real time, paced by the window's frame pacing; a headless run steps a fixed
    // frame time so that its frame count decides what happens.
    engine::World world(DemoClock(!windowed));
    // Ctrl-C or a TERM ends the loop after the current frame: the world ends normally, quit hook first.
    engine::QuitSignals quitSignals;
    engine::FrameStats* stats = options.stats ? &world.Extension<engine::FrameStats>() : nullptr;

    std::shared_ptr<engine::Preferences> store;
    try {
        store = engine::Preferences::Open(options.save.empty() ? engine::Preferences::DefaultPath()
                                                               : std::filesystem::path(options.save));
    } catch (const std::exception& e) {
        // The save is left untouched; the player decides what to do with it.
        std::cerr << "play: " << e.what() << '\n';
        return 1;
    }
    engine::PlayerPrefs::Use(store);

    auto tuning = engine::Resources::LoadText(Zephyrcraft::TuningLoader::kResourceName);
    if (!tuning) {
        std::cerr << "play: the \"TuningValues\" resource is missing; looked in the asset folders\n";
        return 1;
    }
    Lumenfox::Csv::CsvReaderWriter reader(*tuning);
    Zephyrcraft::Tuning_Values values;
    try {
        reader.Read();
        Zephyrcraft::TuningLoader::Load(reader, values);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }

    const bool screenshot = !options.screenshot.empty();
    if (screenshot && !windowed) {
        std::cerr << "play: --screenshot needs a window; this run is headless (no display or --headless)\n";
        return 1;
    }
    if (windowed && !world.Extension<engine::Window>().Open()) {
        std::cerr << "play: a display is set but no OpenGL 3.3 window opens on it (--headless runs without one)\n";
        return 1;
    }
    BuildStartScene(world);
    if (screenshot) ClearScreenshot(options.screenshot);  // a stale file must not pass for this run's
    world.Run(frames);
    // Taken once the loop has ended, however it ended (its frames, or the window closed): the
    // frame last drawn, drawn again as the scene stands.
    if (screenshot && (!world.Extension<engine::Window>().SaveLastFrame(options.screenshot) ||
                       !std::filesystem::is_regular_file(options.screenshot))) {
        std::cerr << "play: the screenshot " << options.screenshot << " was not written\n";
        return 1;
    }
    if (stats) std::cout << stats->Report("play") << '\n';
    std::cout << "Zephyrcraft: the game's screens and scenes are not built yet; this run started what exists.\n"
              << "  engine frame loop: " << world.time().frameCount() << " frames, " << world.time().time()
              << " s of game time"
              << (windowed ? " in a " + std::to_string(engine::Screen::width()) + " x " +
                                 std::to_string(engine::Screen::height()) + " window"
                           : std::string(" (headless)"))
              << '\n'
              << "  tuning table: ramp price step " << Zephyrcraft::Constant::RAMP_UPDATE_COIN_VALUE
              << ", multiplier " << Zephyrcraft::Constant::MULTIPLIER_VALUE << "X\n"
              << "  save: " << (store->IsInMemory() ? std::string("in memory") : store->Path().string()) << ", "
              << store->Entries().size() << " key(s)\n";
    return 0;
}

}  // namespace

void AddPlayCommand(CLI::App& app) {
    auto* play = app.add_subcommand("play", "Start the game (headless when there is no display)");
    auto options = std::make_shared<PlayOptions>();
    play->add_flag("--headless", options->headless, "Run without a window, with a fixed frame time of 1/60 s");
    play->add_option("--save", options->save, "The save file (default: the user's save)");
    play->add_option("--frames", options->frames,
                     "Stop after this many frames (default: " + std::to_string(kHeadlessFrames) +
                         " headless; a window runs until it is closed)")
        ->check(CLI::PositiveNumber);
    play->add_option("--screenshot", options->screenshot,
                     "Write the last frame drawn to this PNG file when the run ends (needs a window); exits 1 "
                     "when it cannot");
    play->add_flag("--stats", options->stats, "Print frame times, draw calls and the frame rate at exit");
    play->callback([options] { ExitCode() = Play(*options); });
}

}  // namespace zephyrcraft_app
