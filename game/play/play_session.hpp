#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "services/ads/house_ad_network.hpp"

namespace engine {
class FrameStats;
class Preferences;
class Window;
class World;
}  // namespace engine

namespace Zephyrcraft {

class LocalServices;
class RecordingClock;
class ReplayClock;
class ReplayRecorder;
struct Replay;

// How a session of the game starts.
struct PlaySessionOptions {
    // A window on the display (real time, paced by the window), or headless with a fixed frame
    // time of 1/60 s run as fast as it goes.
    bool windowed = false;
    // The save; ":memory:" keeps nothing.
    std::filesystem::path save = ":memory:";
    AdMode adMode = AdMode::Ok;
    // Seeds the game's chance (the reward and video decks, shuffles) at each scene load, so that a
    // scripted run or the bot plays the same game again; unset, the system's random source.
    std::optional<std::uint64_t> seed;
    // Collects the frame times for a report at the end.
    bool stats = false;
    // The window's size (window units) and whether it opens fullscreen. Without a size, the
    // window opens as the last session beside the same save left it (its size and fullscreen
    // state), else at its default portrait size; every windowed session leaves its state there.
    std::optional<int> width, height;
    bool fullscreen = false;
    // The development keys (T, E, A, O launch, R resets the run) work.
    bool dev = false;
    // Records the session to this replay file (the save's copy beside it, "<file>.save"); needs a
    // seed, so that every chance the game draws plays again.
    std::filesystem::path record;
    // Plays this replay back: its clock readings, window changes, input and wall-clock readings
    // in place of the real ones; it must outlive the session.
    const Replay* replay = nullptr;
};

// The game as `zephyrcraft play` runs it: a world over the save and the desktop's services, the
// splash, then the game scene with its menu. However it ends (the window closed, the game's quit,
// the frames run out, the session destroyed), the game first hears that it goes to the
// background, as a phone's app does before it is killed. The command, the runner's tests and the
// benchmark all start the game through it. With a seed, each scene load seeds the new scene's
// decks (ProbablityCalculation), ListExt's shuffles and both voice-line sources once, before the
// scene's first frame.
class PlaySession {
public:
    // Raises std::runtime_error saying why the game cannot start (the save does not open, no
    // window opens, a store or a setting is broken); the save is left as it was.
    explicit PlaySession(const PlaySessionOptions& options);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    engine::World& world() { return *world_; }
    // The window, or null headless.
    engine::Window* window() { return window_; }
    // The frame times, or null when not asked for.
    engine::FrameStats* stats() { return stats_; }
    LocalServices& services() { return *services_; }
    engine::Preferences& store() { return *store_; }
    // The store, to be kept past the session: its last writes come as the world ends.
    std::shared_ptr<engine::Preferences> sharedStore() { return store_; }
    const PlaySessionOptions& options() const { return options_; }

    // One frame; a scene that loaded in it gets its chance seeded before its first frame.
    void Step();
    // Frames until the game quits, or that many when not negative.
    void Run(std::int64_t frames);
    // The game asked to quit (or a quit signal came, or the window closed).
    bool Ended() const;
    // Whoever drives the session (a script, the bot) asks the game to quit; recorded.
    void Quit();

    // The recording, or null.
    ReplayRecorder* recorder() { return recorder_.get(); }
    // The replay's clock while a replay plays (which frame it is at), or null.
    const ReplayClock* replayClock() const { return replayClock_; }
    // A replay that has played all its frames.
    bool ReplayDone() const;

private:
    void SeedScene();
    void StartRecording(RecordingClock& clock);
    void StartReplay();
    std::filesystem::path windowStatePath() const;
    // Opens the window at the size asked for or remembered.
    void OpenWindow();
    // Keeps the window's size and fullscreen state beside the save for the next session.
    void RememberWindow();

    PlaySessionOptions options_;
    std::unique_ptr<engine::World> world_;
    engine::FrameStats* stats_ = nullptr;
    std::shared_ptr<engine::Preferences> store_;
    engine::Window* window_ = nullptr;
    std::unique_ptr<LocalServices> services_;
    std::string seededScene_;
    std::unique_ptr<ReplayRecorder> recorder_;
    ReplayClock* replayClock_ = nullptr;
    std::size_t wallReadings_ = 0;
    // A replay's window state, headless: the application is paused while minimised or unfocused.
    bool replayMinimized_ = false, replayUnfocused_ = false;
};

}  // namespace Zephyrcraft
