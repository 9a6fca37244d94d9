#include "game/play/play_session.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "engine/audio/audio_system.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/component.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_context.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/render/frame_stats.hpp"
#include "game/foundation/dev_shortcuts.hpp"
#include "game/foundation/tuning_loader.hpp"
#include "game/play/replay.hpp"
#include "game/play/window_state.hpp"
#include "game/player/player_controller.hpp"
#include "game/progression/probablity_calculation.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "game/scenes/splash_scene.hpp"
#include "game/screens/game_settings.hpp"
#include "game/screens/save_notice.hpp"
#include "game/screens/ui_game_over.hpp"
#include "lumenfox/utils/list_ext.hpp"
#include "services/local_services.hpp"

namespace Zephyrcraft {

namespace {

// However the game ends, it first hears that it goes to the background: the time of leaving is
// saved for the offline earnings. Its object is the first in the scene, so its quit hook comes
// before every other component's.
class PauseOnQuit : public engine::Component {
public:
    std::function<bool()> paused;

protected:
    void OnApplicationQuit() override {
        // A minimised window has already said so.
        if (!paused || !paused()) world().SetApplicationPaused(true);
    }
};

char ChangeKind(engine::WindowEvent::Kind kind) {
    using Kind = engine::WindowEvent::Kind;
    switch (kind) {
        case Kind::Resized: return 'r';
        case Kind::Minimized: return 'm';
        case Kind::Restored: return 's';
        case Kind::FocusLost: return 'l';
        case Kind::FocusGained: return 'g';
        default: return 'c';
    }
}

engine::WindowEvent::Kind EventKind(char change) {
    using Kind = engine::WindowEvent::Kind;
    switch (change) {
        case 'r': return Kind::Resized;
        case 'm': return Kind::Minimized;
        case 's': return Kind::Restored;
        case 'l': return Kind::FocusLost;
        case 'g': return Kind::FocusGained;
        default: return Kind::CloseRequested;
    }
}

}  // namespace

PlaySession::PlaySession(const PlaySessionOptions& options) : options_(options) {
    // Every designer file is checked before the first frame, naming the file and the field (or
    // line), rather than building a scene without its menu or playing with every tuned value zero.
    // The settings are read here once and handed to the scenes.
    GameSettings settings = CheckGameplaySceneFiles();
    TuningLoader::CheckResource();
    if (!options.record.empty() && !options.seed) throw std::runtime_error("a recorded session needs a seed");
    // A headless run steps a fixed frame time so that its frame count decides what happens.
    std::unique_ptr<engine::Clock> clock;
    if (!options.windowed) clock = std::make_unique<engine::ManualClock>(1.0 / 60.0);
    RecordingClock* recording = nullptr;
    if (options.replay) {
        auto replayed = std::make_unique<ReplayClock>(*options.replay);
        replayClock_ = replayed.get();
        clock = std::move(replayed);
    } else if (!options.record.empty()) {
        if (!clock) clock = std::make_unique<engine::SteadyClock>();
        auto recorded = std::make_unique<RecordingClock>(std::move(clock));
        recording = recorded.get();
        clock = std::move(recorded);
    }
    world_ = std::make_unique<engine::World>(std::move(clock));
    engine::World& world = *world_;
    // The seed every random source of the world starts from; each scene load seeds them again.
    if (options.seed) world.context().random.Seed(*options.seed);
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
    if (recording) StartRecording(*recording);
    if (replayClock_) StartReplay();

    LocalServiceOptions serviceOptions;
    serviceOptions.save = store_->IsInMemory() ? std::filesystem::path(":memory:") : store_->Path();
    serviceOptions.adMode = options.adMode;
    services_ = std::make_unique<LocalServices>(world, serviceOptions);

    engine::GameObject& application = world.CreateGameObject("Application");
    application.AddComponent<PauseOnQuit>().paused = [this] {
        return window_ ? window_->paused() : replayMinimized_ || replayUnfocused_;
    };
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

void PlaySession::StartRecording(RecordingClock& clock) {
    ReplayHeader header;
    header.version = ApplicationVersion();
    header.seed = *options_.seed;
    header.width = engine::Screen::width();
    header.height = engine::Screen::height();
    header.windowed = options_.windowed;
    header.ads = std::string(ToString(options_.adMode));
    header.dev = options_.dev;
    // The save as it was before the game touched it: the replay plays on a copy of it.
    if (!store_->IsInMemory()) {
        std::filesystem::path copy = options_.record;
        copy += ".save";
        if (store_->CopyTo(copy)) header.save = copy.filename().string();
        else engine::Debug::LogWarning("Replay: the save could not be copied to " + copy.string());
    }
    recorder_ = std::make_unique<ReplayRecorder>(options_.record, header);
    clock.recorder = recorder_.get();
    world_->input().SetTap([this](const std::vector<engine::Input::RawEvent>& events, const std::string& text) {
        recorder_->Input(events, text, engine::Screen::width(), engine::Screen::height());
    });
    if (window_)
        window_->onWindowChange = [this](const engine::WindowEvent& event) {
            recorder_->WindowChange(ChangeKind(event.kind), event.width, event.height);
        };
    engine::Platform::SetClock([this] {
        const auto now = std::chrono::system_clock::now();
        recorder_->WallClock(static_cast<std::int64_t>(now.time_since_epoch().count()));
        return now;
    });
}

void PlaySession::StartReplay() {
    const Replay& replay = *options_.replay;
    world_->input().SetSource([this](std::vector<engine::Input::RawEvent>& events, std::string& text) {
        const ReplayFrame* frame = replayClock_->current();
        if (!frame) return;
        // Back from the reference space to the screen as it is now.
        for (std::size_t i = 0; i < frame->input.size(); ++i) {
            engine::Input::RawEvent e = frame->input[i];
            e.position.x = FromReference(frame->positions[i].x, engine::Screen::width(), kReplayReferenceWidth);
            e.position.y = FromReference(frame->positions[i].y, engine::Screen::height(), kReplayReferenceHeight);
            events.push_back(e);
        }
        text = frame->text;
    });
    // Before the input is applied, as the window's events were.
    world_->AddSystem(engine::FramePhase::InputPoll, "replay window", [this] {
        const ReplayFrame* frame = replayClock_->current();
        if (!frame) return;
        if (frame->quit) world_->Quit();
        for (const ReplayFrame::Change& change : frame->changes) {
            if (window_) {
                engine::WindowEvent event;
                event.kind = EventKind(change.kind);
                event.width = change.a;
                event.height = change.b;
                window_->Dispatch(event);
                continue;
            }
            const bool paused = replayMinimized_ || replayUnfocused_;
            switch (change.kind) {
                case 'r': engine::Screen::SetSize(change.a, change.b); break;
                case 'm': replayMinimized_ = true; break;
                case 's': replayMinimized_ = false; break;
                case 'l': replayUnfocused_ = true; break;
                case 'g': replayUnfocused_ = false; break;
                default: world_->Quit(); break;
            }
            if (paused != (replayMinimized_ || replayUnfocused_)) world_->SetApplicationPaused(!paused);
        }
    });
    engine::Platform::SetClock([this, &replay] {
        if (replay.wallClock.empty()) return std::chrono::system_clock::now();
        const std::size_t at = std::min(wallReadings_, replay.wallClock.size() - 1);
        if (wallReadings_ < replay.wallClock.size()) ++wallReadings_;
        return std::chrono::system_clock::time_point(std::chrono::system_clock::duration(replay.wallClock[at]));
    });
}

PlaySession::~PlaySession() {
    RememberWindow();
    // The services hand their threads' last results to the world: they go first.
    services_.reset();
    // The store and the clock were installed in the world's context: they go with it.
    world_.reset();
}

void PlaySession::Quit() {
    if (recorder_) recorder_->Quit();
    world_->Quit();
}

bool PlaySession::ReplayDone() const { return replayClock_ && replayClock_->Done(); }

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
    SeedPlayerVoices(*options_.seed);
    SeedGameOverVoices(*options_.seed);
    for (ProbablityCalculation* chance : world_->FindObjectsOfType<ProbablityCalculation>(true)) chance->Seed(*options_.seed);
}

}  // namespace Zephyrcraft
