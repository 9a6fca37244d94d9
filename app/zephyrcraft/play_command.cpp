// `zephyrcraft play`: starts the game. Until the game's scenes exist it starts what does exist
// (the engine's frame loop, the tuning load and the save store) and says so.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/zephyrcraft/commands.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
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

struct PlayOptions {
    bool headless = false;
    bool stats = false;
    int frames = 120;
    std::string save;
    std::string screenshot;
};

int Play(const PlayOptions& options) {
    bool headless = options.headless || std::getenv("DISPLAY") == nullptr;
    std::unique_ptr<engine::Clock> clock;
    if (headless) clock = std::make_unique<engine::ManualClock>(1.0 / 60.0);
    engine::World world(std::move(clock));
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

    // A screenshot needs a drawn frame: the window opens for it, and the picture is taken of the
    // last frame run.
    const bool screenshot = !options.screenshot.empty();
    if (screenshot) {
        if (headless) {
            std::cerr << "play: --screenshot needs a window; this run is headless (no display or --headless)\n";
            return 1;
        }
        if (!world.Extension<engine::Window>().Open()) {
            std::cerr << "play: a display is set but no OpenGL 3.3 window opens on it\n";
            return 1;
        }
        std::error_code ignored;
        std::filesystem::remove(options.screenshot, ignored);  // a stale file must not pass for this run's
    }
    if (screenshot) {
        world.Run(options.frames - 1);
        world.Extension<engine::Renderer3D>().RequestScreenshot(options.screenshot);
        world.Run(1);
    } else {
        world.Run(options.frames);
    }
    if (screenshot) {
        std::error_code error;
        if (!std::filesystem::exists(options.screenshot, error)) {
            std::cerr << "play: the screenshot " << options.screenshot << " was not written\n";
            return 1;
        }
    }
    if (stats) std::cout << stats->Report("play") << '\n';
    std::cout << "Zephyrcraft: the game's screens and scenes are not built yet; this run started what exists.\n"
              << "  engine frame loop: " << world.time().frameCount() << " frames, " << world.time().time()
              << " s of game time" << (headless ? " (headless)" : "") << '\n'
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
    play->add_flag("--headless", options->headless, "Run without a window, with a fixed frame time");
    play->add_option("--save", options->save, "The save file (default: the user's save)");
    play->add_option("--frames", options->frames, "Stop after this many frames (headless runs)")->check(CLI::PositiveNumber);
    play->add_option("--screenshot", options->screenshot, "Write the last frame (see --frames) to this PNG file");
    play->add_flag("--stats", options->stats, "Print frame times, draw calls and the frame rate at exit");
    play->callback([options] { ExitCode() = Play(*options); });
}

}  // namespace zephyrcraft_app
