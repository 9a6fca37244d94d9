#include "game/play/play_session.hpp"

#include <string>
#include <utility>

#include "engine/audio/audio_system.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/component.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/render/frame_stats.hpp"
#include "game/play/window_state.hpp"
#include "game/foundation/dev_shortcuts.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "game/progression/probablity_calculation.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/splash_scene.hpp"
#include "game/screens/game_settings.hpp"
#include "game/screens/save_notice.hpp"
#include "lumenfox/utils/list_ext.hpp"
#include "services/local_services.hpp"

namespace Zephyrcraft {

namespace {

// However the game ends, it first hears that it goes to the background: the time of leaving is
// saved for the offline earnings. Its object is the first in the scene, so its quit hook comes
// before every other component's.
class PauseOnQuit : public engine::Component {
public:
    engine::Window* window = nullptr;

protected:
    void OnApplicationQuit() override {
        // A minimised window has already said so.
        if (!window || !window->paused()) world().SetApplicationPaused(true);
    }
};

}  // namespace

PlaySession::PlaySession(const PlaySessionOptions& options) : options_(options) {
    // Every designer file is checked before the first frame, naming the file and the field (or
    // line), rather than building a scene without its menu or playing with every tuned value zero.
    // The settings are read here once and handed to the scenes.
    GameSettings settings = CheckGameplaySceneFiles();
    TuningLoader::CheckResource();
    // A headless run steps a fixed frame time so that its frame count decides what happens.
    world_ = std::make_unique<engine::World>(options.windowed ? nullptr
                                                              : std::make_unique<engine::ManualClock>(1.0 / 60.0));
    engine::World& world = *world_;
    if (options.stats) stats_ = &world.Extension<engine::FrameStats>();
    world.Extension<DevShortcuts>().enabled = options.dev;

    // The save is left untouched when it cannot be opened; the player decides what to do with it.
    store_ = engine::Preferences::Open(options.save);
    engine::PlayerPrefs::Use(store_);

    if (options.windowed) {
        OpenWindow();
        // The sound device when there is one; silence (same timing) when it cannot be opened.
        world.Extension<engine::AudioSystem>().UseBackend(engine::AudioBackendKind::SdlMixer);
    } else {
        // Headless, the screen is the size asked for (the interface lays out and hit-tests at it).
        engine::Screen::SetSize(options.width.value_or(540), options.height.value_or(960));
    }

    LocalServiceOptions serviceOptions;
    serviceOptions.save = store_->IsInMemory() ? std::filesystem::path(":memory:") : store_->Path();
    serviceOptions.adMode = options.adMode;
    services_ = std::make_unique<LocalServices>(world, serviceOptions);

    engine::GameObject& application = world.CreateGameObject("Application");
    application.AddComponent<PauseOnQuit>().window = window_;
    world.DontDestroyOnLoad(application);
    // Writes that do not reach the save are told to the player, whatever screen is open.
    SaveNotice::Attach(world);

    RegisterSplashScene(world.scenes(), settings.versionTag);
    RegisterGameplayScene(world.scenes(), std::move(settings));
    world.scenes().LoadSceneNow(kSplashScene);
    SeedScene();
}

std::filesystem::path PlaySession::windowStatePath() const {
    return WindowStatePath(store_->IsInMemory() ? std::filesystem::path() : store_->Path());
}

void PlaySession::OpenWindow() {
    engine::Window::Settings settings;
    if (options_.width && options_.height) {
        if (!WindowState::ValidSize(*options_.width, *options_.height))
            throw std::runtime_error("a window of " + std::to_string(*options_.width) + " x " +
                                     std::to_string(*options_.height) + " is outside " +
                                     std::to_string(WindowState::kMinimumSide) + " to " +
                                     std::to_string(WindowState::kMaximumSide) + " a side");
        settings.width = *options_.width;
        settings.height = *options_.height;
        settings.fullscreen = options_.fullscreen;
    } else {
        std::string why;
        if (const std::optional<WindowState> remembered = ReadWindowState(windowStatePath(), &why)) {
            settings.width = remembered->width;
            settings.height = remembered->height;
            settings.fullscreen = remembered->fullscreen;
        } else if (!why.empty()) {
            engine::Debug::LogWarning("Window state ignored: " + why);
        }
        settings.fullscreen = settings.fullscreen || options_.fullscreen;
    }
    window_ = &world_->Extension<engine::Window>();
    if (!window_->Open(settings))
        throw std::runtime_error("a display is set but no OpenGL 3.3 window opens on it (--headless runs without one)");
}

void PlaySession::RememberWindow() {
    if (!window_ || !window_->isOpen()) return;
    const std::filesystem::path path = windowStatePath();
    if (path.empty()) return;
    const engine::Window::Size size = window_->windowedSize();
    if (!WindowState::ValidSize(size.width, size.height)) return;
    if (!WriteWindowState(path, {size.width, size.height, window_->fullscreen()}))
        engine::Debug::LogWarning("Window state: cannot write " + path.string());
}

PlaySession::~PlaySession() {
    RememberWindow();
    // The services hand their threads' last results to the world: they go first.
    services_.reset();
    world_.reset();
    engine::PlayerPrefs::Use(nullptr);
}

void PlaySession::Step() {
    world_->Step();
    SeedScene();
}

void PlaySession::Run(std::int64_t frames) {
    for (std::int64_t frame = 0; !Ended() && (frames < 0 || frame < frames); ++frame) Step();
}

bool PlaySession::Ended() const { return world_->QuitRequested(); }

void PlaySession::SeedScene() {
    const std::string& scene = world_->scenes().ActiveSceneName();
    if (!options_.seed || scene == seededScene_) return;
    seededScene_ = scene;
    Lumenfox::Utils::ListExt::Seed(*options_.seed);
    for (ProbablityCalculation* chance : world_->FindObjectsOfType<ProbablityCalculation>(true)) chance->Seed(*options_.seed);
}

}  // namespace Zephyrcraft
