#include "game/play/play_session.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/component.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/render/frame_stats.hpp"
#include "game/foundation/dev_shortcuts.hpp"
#include "game/progression/probablity_calculation.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/splash_scene.hpp"
#include "game/screens/game_settings.hpp"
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
    const GameSettings settings = ReadGameSettings();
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
        window_ = &world.Extension<engine::Window>();
        if (!window_->Open())
            throw std::runtime_error("a display is set but no OpenGL 3.3 window opens on it (--headless runs without one)");
        // The sound device when there is one; silence (same timing) when it cannot be opened.
        world.Extension<engine::AudioSystem>().UseBackend(engine::AudioBackendKind::SdlMixer);
    } else {
        engine::Screen::SetSize(540, 960);
    }

    LocalServiceOptions serviceOptions;
    serviceOptions.save = store_->IsInMemory() ? std::filesystem::path(":memory:") : store_->Path();
    serviceOptions.adMode = options.adMode;
    services_ = std::make_unique<LocalServices>(world, serviceOptions);

    engine::GameObject& application = world.CreateGameObject("Application");
    application.AddComponent<PauseOnQuit>().window = window_;
    world.DontDestroyOnLoad(application);

    RegisterSplashScene(world.scenes(), settings.versionTag);
    RegisterGameplayScene(world.scenes());
    world.scenes().LoadSceneNow(kSplashScene);
    SeedScene();
}

PlaySession::~PlaySession() {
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
