// `zephyrcraft play`: the game. The splash, then the game scene with its menu, over the save and
// the desktop's services; a window whenever there is a display, headless otherwise.
#include <filesystem>
#include <iostream>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/component.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/quit_signals.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/render/frame_stats.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/splash_scene.hpp"
#include "game/screens/game_settings.hpp"
#include "services/local_services.hpp"
#include "services/store/sqlite_db.hpp"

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
    std::string ads = "ok";
};

// However the game ends (the window closed, a quit signal, the exit popup, the frames run out),
// the game first hears that it goes to the background, as a phone's app does before it is
// killed: the time of leaving is saved for the offline earnings. Its object is the first in the
// scene, so its quit hook comes before every other component's.
class PauseOnQuit : public engine::Component {
public:
    engine::Window* window = nullptr;

protected:
    void OnApplicationQuit() override {
        // A minimised window has already said so.
        if (!window || !window->paused()) world().SetApplicationPaused(true);
    }
};

int Play(const PlayOptions& options) {
    const std::optional<Zephyrcraft::AdMode> adMode = Zephyrcraft::ParseAdMode(options.ads);
    if (!adMode) {
        std::cerr << "play: --ads must be ok, slow, none or fail, not \"" << options.ads << "\"\n";
        return 1;
    }
    Zephyrcraft::GameSettings settings;
    try {
        settings = Zephyrcraft::ReadGameSettings();
    } catch (const std::exception& e) {
        std::cerr << "play: " << e.what() << '\n';
        return 1;
    }
    const bool windowed = ShouldOpenWindow(options.headless);
    const bool screenshot = !options.screenshot.empty();
    if (screenshot && !windowed) {
        std::cerr << "play: --screenshot needs a window; this run is headless (no display or --headless)\n";
        return 1;
    }
    const int frames = options.frames > 0 ? options.frames : (windowed ? -1 : kHeadlessFrames);
    // A window runs on real time, paced by the window's frame pacing; a headless run steps a fixed
    // frame time so that its frame count decides what happens.
    engine::World world(DemoClock(!windowed));
    // Ctrl-C or a TERM ends the loop after the current frame: the world ends normally, quit hook first.
    engine::QuitSignals quitSignals;
    engine::FrameStats* stats = options.stats ? &world.Extension<engine::FrameStats>() : nullptr;

    const std::filesystem::path savePath = SavePath(options.save);
    std::shared_ptr<engine::Preferences> store;
    try {
        store = engine::Preferences::Open(savePath);
    } catch (const std::exception& e) {
        // The save is left untouched; the player decides what to do with it.
        std::cerr << "play: " << e.what() << '\n';
        return 1;
    }
    engine::PlayerPrefs::Use(store);

    engine::Window* window = nullptr;
    if (windowed) {
        window = &world.Extension<engine::Window>();
        if (!window->Open()) {
            std::cerr << "play: a display is set but no OpenGL 3.3 window opens on it (--headless runs without one)\n";
            return 1;
        }
        // The sound device when there is one; silence (same timing) when it cannot be opened.
        world.Extension<engine::AudioSystem>().UseBackend(engine::AudioBackendKind::SdlMixer);
    } else {
        engine::Screen::SetSize(540, 960);
    }

    std::optional<Zephyrcraft::LocalServices> services;
    try {
        Zephyrcraft::LocalServiceOptions serviceOptions;
        serviceOptions.save = store->IsInMemory() ? std::filesystem::path(":memory:") : store->Path();
        serviceOptions.adMode = *adMode;
        services.emplace(world, serviceOptions);
    } catch (const std::exception& e) {
        std::cerr << "play: " << e.what() << '\n';
        return 1;
    }

    engine::GameObject& application = world.CreateGameObject("Application");
    application.AddComponent<PauseOnQuit>().window = window;
    world.DontDestroyOnLoad(application);

    Zephyrcraft::RegisterSplashScene(world.scenes(), settings.versionTag);
    Zephyrcraft::RegisterGameplayScene(world.scenes());
    world.scenes().LoadSceneNow(Zephyrcraft::kSplashScene);

    if (screenshot) ClearScreenshot(options.screenshot);  // a stale file must not pass for this run's
    world.Run(frames);
    // Taken once the loop has ended, however it ended (its frames, or the window closed): the
    // frame last drawn, drawn again as the scene stands.
    if (screenshot && (!window->SaveLastFrame(options.screenshot) || !std::filesystem::is_regular_file(options.screenshot))) {
        std::cerr << "play: the screenshot " << options.screenshot << " was not written\n";
        return 1;
    }
    if (stats) std::cout << stats->Report("play") << '\n';
    std::cout << "play: " << world.time().frameCount() << " frames, " << world.time().time() << " s of game time"
              << (windowed ? " in a " + std::to_string(engine::Screen::width()) + " x " +
                                 std::to_string(engine::Screen::height()) + " window"
                           : std::string(" (headless)"))
              << ", scene \"" << world.scenes().ActiveSceneName() << "\", ads " << options.ads << ", save "
              << (store->IsInMemory() ? std::string("in memory") : store->Path().string()) << '\n';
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
    play->add_option("--ads", options->ads, "How the house ad network behaves: ok, slow, none or fail (default: ok)");
    play->add_option("--screenshot", options->screenshot,
                     "Write the last frame drawn to this PNG file when the run ends (needs a window); exits 1 "
                     "when it cannot");
    play->add_flag("--stats", options->stats, "Print frame times, draw calls and the frame rate at exit");
    play->callback([options] { ExitCode() = Play(*options); });
}

}  // namespace zephyrcraft_app
