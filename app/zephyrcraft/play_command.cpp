// `zephyrcraft play`: the game. The splash, then the game scene with its menu, over the save and
// the desktop's services; a window whenever there is a display, headless otherwise. A script of
// steps (--script) or the bot (--bot) can play it, writing what happened as a JSON Lines report.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>
#include <thread>
#include <random>
#include <sstream>
#include <string_view>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/core/preferences.hpp"
#include "engine/core/quit_signals.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/world.hpp"
#include "engine/platform_sdl/window.hpp"
#include "engine/render/frame_stats.hpp"
#include "game/play/play_bot.hpp"
#include "game/play/play_report.hpp"
#include "game/play/play_script.hpp"
#include "game/play/play_session.hpp"
#include "game/play/play_trace.hpp"
#include "game/play/replay.hpp"
#include "game/screens/game_settings.hpp"
#include "game/play/script_runner.hpp"
#include "services/local_services.hpp"

namespace zephyrcraft_app {

namespace {

// The report in its file, or on stdout for "-", or none for an empty path; false (and said) when
// the file cannot be written.
bool OpenReport(const std::string& path, std::ofstream& file, std::ostream*& report) {
    report = nullptr;
    if (path == "-") {
        report = &std::cout;
    } else if (!path.empty()) {
        file.open(path, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::cerr << "play: the report " << path << " cannot be written\n";
            return false;
        }
        report = &file;
    }
    return true;
}

// Frames a headless run stops after when --frames is not given; a window runs until it closes.
constexpr int kHeadlessFrames = 120;

struct PlayOptions {
    bool headless = false;
    bool stats = false;
    int frames = 0;  // 0: not given
    std::string save;
    std::string screenshot;
    std::string ads = "ok";
    std::string script;
    std::string report;
    std::string trace;
    std::optional<std::uint64_t> seed;
    bool bot = false;
    int runs = 1;
    std::string size;
    bool fullscreen = false;
    bool dev = false;
    std::string replay;
    double speed = 0.0;  // 0: as fast as it goes headless, the window's pace in a window
};

// Reads the script named (stdin for "-"); raises std::runtime_error, saying why but not the path
// (the caller names it), when it cannot be read. A leading UTF-8 byte-order mark, which some
// editors write, is not part of the first step.
std::string ReadScript(const std::string& path) {
    std::ostringstream text;
    if (path == "-") {
        text << std::cin.rdbuf();
    } else {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (status.type() == std::filesystem::file_type::not_found) throw std::runtime_error("there is no such file");
        // An ifstream opens a directory and reads nothing from it: an empty script.
        if (std::filesystem::is_directory(status)) throw std::runtime_error("it is a directory, not a script");
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("it cannot be read");
        text << in.rdbuf();
        if (in.bad()) throw std::runtime_error("it cannot be read");
    }
    std::string script = std::move(text).str();
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (script.starts_with(kByteOrderMark)) script.erase(0, kByteOrderMark.size());
    return script;
}

// A test hook: ZEPHYRCRAFT_TEST_PRESSES="F,F,..." has free play in a window press and release the
// left button at the window's centre from those frames on, through the windowing system's queue, as
// a player's hand would.
std::vector<std::int64_t> TestPresses() {
    std::vector<std::int64_t> frames;
    const char* list = std::getenv("ZEPHYRCRAFT_TEST_PRESSES");
    if (!list) return frames;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        std::int64_t frame = 0;
        if (std::from_chars(item.data(), item.data() + item.size(), frame).ec == std::errc()) frames.push_back(frame);
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

int Play(const PlayOptions& options) {
    const std::optional<Zephyrcraft::AdMode> adMode = Zephyrcraft::ParseAdMode(options.ads);
    if (!adMode) {
        std::cerr << "play: --ads must be ok, slow, none or fail, not \"" << options.ads << "\"\n";
        return 1;
    }
    engine::Window::Settings sized;
    if (!options.size.empty() && !ParseWindowSize(options.size, sized)) {
        std::cerr << "play: --size wants WIDTHxHEIGHT in pixels, such as 1600x900, not '" << options.size << "'\n";
        return 1;
    }
    const bool windowed = ShouldOpenWindow(options.headless);
    const bool screenshot = !options.screenshot.empty();
    if (screenshot && !windowed) {
        std::cerr << "play: --screenshot needs a window; this run is headless (no display or --headless)\n";
        return 1;
    }
    const bool scripted = !options.script.empty();
    // A script is read whole before the game starts: a step it cannot read is refused up front.
    std::vector<Zephyrcraft::ScriptStep> steps;
    if (scripted) {
        try {
            steps = Zephyrcraft::ParseScript(ReadScript(options.script));
        } catch (const std::exception& e) {
            std::cerr << "play: the script " << (options.script == "-" ? "on stdin" : options.script) << ": " << e.what()
                      << '\n';
            return 1;
        }
    }
    // The report goes to its file, or to stdout for "-"; the command's own lines then go to stderr.
    std::ofstream reportFile;
    std::ostream* report = nullptr;
    if (!OpenReport(options.report, reportFile, report)) return 1;
    std::ostream& say = options.report == "-" ? std::cerr : std::cout;

    // Ctrl-C, a TERM or a HUP (the terminal closed) ends the loop after the current frame: the world ends normally, quit hook first.
    engine::QuitSignals quitSignals;
    Zephyrcraft::PlaySessionOptions sessionOptions;
    sessionOptions.windowed = windowed;
    sessionOptions.save = SavePath(options.save);
    sessionOptions.adMode = *adMode;
    sessionOptions.stats = options.stats;
    sessionOptions.seed = options.seed;
    if (!options.size.empty()) {
        sessionOptions.width = sized.width;
        sessionOptions.height = sized.height;
    }
    sessionOptions.fullscreen = options.fullscreen;
    sessionOptions.dev = options.dev;
    // Every session is recorded for a replay: its chance is seeded, from the system's random
    // source when no seed is given, so that it plays again the same.
    if (!sessionOptions.seed) sessionOptions.seed = std::random_device{}();
    if (const std::filesystem::path folder = Zephyrcraft::ReplayFolder(); !folder.empty()) {
        const std::filesystem::path path = Zephyrcraft::NewReplayPath(folder);
        if (std::FILE* probe = std::fopen(path.c_str(), "wb")) {
            std::fclose(probe);
            sessionOptions.record = path;
        } else {
            std::cerr << "play: the replay " << path.string() << " cannot be written; this session is not recorded\n";
        }
    }
    std::optional<Zephyrcraft::PlaySession> session;
    try {
        session.emplace(sessionOptions);
    } catch (const std::exception& e) {
        std::cerr << "play: " << e.what() << '\n';
        return 1;
    }
    engine::World& world = session->world();
    engine::Window* window = session->window();
    std::ofstream traceFile;
    std::optional<Zephyrcraft::PlayTrace> trace;
    if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::cerr << "play: the trace " << options.trace << " cannot be written\n";
            return 1;
        }
        trace.emplace(world, &traceFile);
    }

    if (screenshot) ClearScreenshot(options.screenshot);  // a stale file must not pass for this run's
    int result = 0;
    Zephyrcraft::ReplayRecorder* recorder = session->recorder();
    Zephyrcraft::ReportTap tap(report, [recorder](const std::string& line) {
        if (recorder) recorder->ReportLine(line);
    });
    std::ostream tapped(&tap);
    {
        Zephyrcraft::PlayReport events(world, &tapped);
        events.FollowAds(session->services().ads());
        if (recorder) events.onError = [recorder](const std::string& message) { recorder->DriverError(message); };
        Zephyrcraft::ScriptRunner runner(*session, events);
        if (scripted) {
            if (!runner.Run(steps)) result = 1;
        } else if (options.bot) {
            Zephyrcraft::PlayBot bot(runner, *sessionOptions.seed);
            const bool bar = isatty(STDERR_FILENO) != 0;
            for (int run = 1; run <= options.runs; ++run) {
                if (bar) ShowProgress(static_cast<std::size_t>(run - 1), static_cast<std::size_t>(options.runs), "runs");
                Zephyrcraft::BotRun done;
                std::string why;
                const bool played = bot.PlayRun(run, done, why);
                if (bar) std::cerr << "\r\033[K" << std::flush;
                say << "bot: " << Zephyrcraft::FormatBotRun(done) << '\n' << std::flush;
                if (!played) {
                    if (const int signal = engine::QuitSignals::Signal())
                        why = "stopped by " + std::string(engine::QuitSignals::Name(signal));
                    events.Error("bot run " + std::to_string(run) + ": " + why);
                    std::cerr << "play: bot run " << run << ": " << why << '\n';
                    result = 1;
                    break;
                }
            }
            if (bar && result == 0) {
                ShowProgress(static_cast<std::size_t>(options.runs), static_cast<std::size_t>(options.runs), "runs");
                std::cerr << '\n';
            }
        } else {
            const std::int64_t frames = options.frames > 0 ? options.frames : (windowed ? -1 : kHeadlessFrames);
            const std::vector<std::int64_t> presses = TestPresses();
            for (std::int64_t frame = 0; !session->Ended() && (frames < 0 || frame < frames); ++frame) {
                if (window && std::binary_search(presses.begin(), presses.end(), frame)) {
                    const engine::Window::Size size = window->windowedSize();
                    window->PushMouseButton(size.width / 2, size.height / 2, true);
                    session->Step();
                    window->PushMouseButton(size.width / 2, size.height / 2, false);
                    ++frame;
                }
                session->Step();
            }
        }
    }
    tapped.flush();
    if (recorder) recorder->End(tap.hash(), tap.lines());
    // A script or the bot cut short by a signal did not play what it was asked to: the signal's
    // conventional exit code, 128 + its number. Free play ends that way as a player quits: 0.
    if (const int signal = engine::QuitSignals::Signal(); signal != 0 && (scripted || options.bot)) {
        std::cerr << "play: stopped by " << engine::QuitSignals::Name(signal) << '\n';
        result = 128 + signal;
    }
    // Taken once the loop has ended, however it ended: the frame last drawn, drawn again as the
    // scene stands.
    if (screenshot && (!window->SaveLastFrame(options.screenshot) || !std::filesystem::is_regular_file(options.screenshot))) {
        std::cerr << "play: the screenshot " << options.screenshot << " was not written\n";
        return 1;
    }
    // A report or trace cut short (a full disk) is a failed run: other tools read them.
    const std::pair<std::ofstream*, std::string> written[] = {{&reportFile, "report " + options.report},
                                                              {&traceFile, "trace " + options.trace}};
    for (const auto& [file, what] : written) {
        if (!file->is_open()) continue;
        file->flush();
        if (!*file) {
            // The write that failed may be long past; writing what is left again says why.
            file->clear();
            errno = 0;
            file->flush();
            const int error = errno;
            std::cerr << "play: the " << what << " could not be written: "
                      << (error != 0 ? std::strerror(error) : "a write failed") << '\n';
            return 1;
        }
    }
    if (engine::FrameStats* stats = session->stats()) say << stats->Report("play") << '\n';
    const engine::Preferences& store = session->store();
    say << "play: " << world.time().frameCount() << " frames, " << world.time().time() << " s of game time"
        << (windowed ? " in a " + std::to_string(engine::Screen::width()) + " x " + std::to_string(engine::Screen::height()) +
                           " window"
                     : std::string(" (headless)"))
        << ", scene \"" << world.scenes().ActiveSceneName() << "\", ads " << options.ads << ", save "
        << (store.IsInMemory() ? std::string("in memory") : store.Path().string()) << '\n';
    // The world ends first (the time of leaving is written as it does); whatever is still owed to
    // the save then gets a last try, and progress that never reached it fails the run.
    const std::shared_ptr<engine::Preferences> save = session->sharedStore();
    trace.reset();  // it follows the world
    session.reset();
    if (const std::size_t lost = save->SaveUnsaved(); lost != 0) {
        std::cerr << "play: " << lost << (lost == 1 ? " value" : " values") << " of this session could not be saved to "
                  << save->Path().string() << "; that progress is lost\n";
        if (result == 0) result = 1;
    }
    return result;
}

// `play --replay FILE`: the recorded session again, on a copy of its save, with its steps and
// seeds; says whether its report came out as the recorded one, or names where it first differs.
int PlayReplay(const PlayOptions& options) {
    namespace fs = std::filesystem;
    Zephyrcraft::Replay replay;
    try {
        replay = Zephyrcraft::ReadReplay(options.replay);
    } catch (const std::exception& e) {
        std::cerr << "play: " << e.what() << '\n';
        return 1;
    }
    const std::string version = Zephyrcraft::ApplicationVersion();
    if (replay.header.version != version) {
        std::cerr << "play: the replay " << options.replay << " was recorded by version " << replay.header.version
                  << "; this is version " << version << " and cannot play it\n";
        return 1;
    }
    const std::optional<Zephyrcraft::AdMode> adMode = Zephyrcraft::ParseAdMode(replay.header.ads);
    if (!adMode) {
        std::cerr << "play: the replay " << options.replay << " names an unknown ad mode \"" << replay.header.ads << "\"\n";
        return 1;
    }
    // The recorded save stays as it is: the game plays on a copy of it.
    std::string save = ":memory:";
    std::error_code error;
    const fs::path work = fs::temp_directory_path(error) / ("zephyrcraft-replay-" + std::to_string(getpid()));
    struct Cleanup {
        fs::path path;
        ~Cleanup() {
            std::error_code ignored;
            if (!path.empty()) fs::remove_all(path, ignored);
        }
    } cleanup;
    if (!replay.header.save.empty()) {
        const fs::path recorded = fs::path(options.replay).parent_path() / replay.header.save;
        fs::create_directories(work, error);
        cleanup.path = work;
        if (!fs::copy_file(recorded, work / "save.db", fs::copy_options::overwrite_existing, error)) {
            std::cerr << "play: the replay's save " << recorded.string() << " cannot be copied: " << error.message() << '\n';
            return 1;
        }
        save = (work / "save.db").string();
    }
    std::ofstream reportFile;
    std::ostream* report = nullptr;
    if (!OpenReport(options.report, reportFile, report)) return 1;
    std::ostream& say = options.report == "-" ? std::cerr : std::cout;

    engine::QuitSignals quitSignals;
    Zephyrcraft::PlaySessionOptions sessionOptions;
    sessionOptions.windowed = ShouldOpenWindow(options.headless);
    sessionOptions.save = save;
    sessionOptions.adMode = *adMode;
    sessionOptions.seed = replay.header.seed;
    sessionOptions.width = replay.header.width;
    sessionOptions.height = replay.header.height;
    sessionOptions.dev = replay.header.dev;
    sessionOptions.replay = &replay;
    std::optional<Zephyrcraft::PlaySession> session;
    try {
        session.emplace(sessionOptions);
    } catch (const std::exception& e) {
        std::cerr << "play: " << e.what() << '\n';
        return 1;
    }
    // The first report line that is not the recorded one.
    std::size_t line = 0;
    std::optional<std::string> difference;
    Zephyrcraft::ReportTap tap(report, [&](const std::string& text) {
        const std::size_t at = line++;
        if (difference) return;
        const std::int64_t frame = session->replayClock()->frame();
        if (at >= replay.reportLines.size()) {
            // A cut-short recording ends its report early; anything past it is not a difference.
            if (replay.reportHash)
                difference = "report line " + std::to_string(at + 1) + " (frame " + std::to_string(frame) +
                             ") was not in the recording: " + text;
            return;
        }
        if (replay.reportLines[at].hash != Zephyrcraft::HashBytes(text))
            difference = "report line " + std::to_string(at + 1) + " (recorded in frame " +
                         std::to_string(replay.reportLines[at].frame) + ", replayed in frame " + std::to_string(frame) +
                         ") differs: " + text;
    });
    std::ostream tapped(&tap);
    {
        Zephyrcraft::PlayReport events(session->world(), &tapped);
        events.FollowAds(session->services().ads());
        for (const std::string& message : replay.errorsBeforeFrames) events.Error(message);
        const auto started = std::chrono::steady_clock::now();
        const double firstClock = replay.frames.empty() ? 0.0 : replay.frames.front().clock;
        while (!session->Ended() && !session->ReplayDone() && !engine::QuitSignals::Signal()) {
            session->Step();
            const Zephyrcraft::ReplayFrame* frame = session->replayClock()->current();
            if (!frame) break;
            for (const std::string& message : frame->errors) events.Error(message);
            // N times the recorded pace.
            if (options.speed > 0.0)
                std::this_thread::sleep_until(started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                            std::chrono::duration<double>((frame->clock - firstClock) / options.speed)));
        }
    }
    tapped.flush();
    const std::int64_t frames = session->replayClock()->frame() + 1;
    session.reset();
    if (reportFile.is_open() && !reportFile.flush()) {
        std::cerr << "play: the report " << options.report << " could not be written\n";
        return 1;
    }
    if (!difference && replay.reportHash && line < replay.reportLineCount)
        difference = "the recording's report line " + std::to_string(line + 1) + " (frame " +
                     std::to_string(replay.reportLines[line].frame) + ") never came";
    if (!difference && replay.reportHash && tap.hash() != *replay.reportHash)
        difference = "the report's bytes differ after its last whole line";
    if (difference) {
        say << "replay differs: " << *difference << '\n';
        return 1;
    }
    if (!replay.reportHash) {
        say << "replay ends at frame " << frames << ", where the recording was cut short; its " << line
            << " report lines are the recorded ones\n";
        return 0;
    }
    say << "replay matches (" << frames << " frames, " << line << " report lines)\n";
    return 0;
}

}  // namespace

void AddPlayCommand(CLI::App& app) {
    auto* play = app.add_subcommand("play", "Start the game (headless when there is no display)");
    auto options = std::make_shared<PlayOptions>();
    play->add_flag("--headless", options->headless, "Run without a window, with a fixed frame time of 1/60 s");
    play->add_option("--save", options->save, "The save file (default: the user's save)")->check(SaveOptionCheck());
    auto* frames = play->add_option("--frames", options->frames,
                                    "Stop after this many frames (default: " + std::to_string(kHeadlessFrames) +
                                        " headless; a window runs until it is closed)")
                       ->check(WholeNumberCheck(1));
    play->add_option("--ads", options->ads, "How the house ad network behaves: ok, slow, none or fail (default: ok)");
    play->add_option("--screenshot", options->screenshot,
                     "Write the last frame drawn to this PNG file when the run ends (needs a window); exits 1 "
                     "when it cannot");
    play->add_option("--size", options->size,
                     "The window's size in pixels, WIDTHxHEIGHT, portrait or landscape (default: the size the "
                     "last session beside this save left, else 540x960); headless, the screen's size");
    play->add_flag("--fullscreen", options->fullscreen,
                   "Open fullscreen (F11 switches at any time; the choice is remembered beside the save)");
    play->add_flag("--stats", options->stats, "Print frame times, draw calls and the frame rate at exit");
    auto* script = play->add_option("--script", options->script,
                                    "Play the steps of this script (- for stdin), one a line: click NAME, click "
                                    "SCREEN/NAME, key K, tap, hold S, wait S, until EVENT [S], shot FILE, quit; exits 1 "
                                    "at a step that cannot be done");
    play->add_option("--report", options->report,
                     "Write what happened as JSON Lines to this file (- for stdout), one event a line");
    play->add_option("--trace", options->trace,
                     "Write one JSON line a frame, from each start button to its game over, to this file: time, "
                     "player state, camera, character, its box on the screen, camera inside a collider, view blocked");
    play->add_option("--seed", options->seed, "Seed the game's chance (and the bot's), so that a run plays again")
        ->check(SeedCheck());
    auto* bot = play->add_flag("--bot", options->bot, "Let the bot play whole runs, one line a run");
    play->add_option("--runs", options->runs, "The bot's number of runs (default: 1)")
        ->check(WholeNumberCheck(1))
        ->needs(bot);
    play->add_flag("--dev", options->dev,
                   "Turn on the development keys: T, E, A and O launch with that quality, R resets the run");
    bot->excludes(script);
    frames->excludes(script)->excludes(bot);
    auto* replay = play->add_option("--replay", options->replay,
                                    "Play a recorded session again (a file from the replay folder) and say whether its "
                                    "report is the recorded one: \"replay matches\", or the first event that differs");
    play->add_option("--speed", options->speed, "With --replay: play at N times the recorded pace (default: as fast as it goes headless)")
        ->check(CLI::PositiveNumber)
        ->needs(replay);
    replay->excludes(script)->excludes(bot)->excludes(frames);
    play->callback([options] { ExitCode() = options->replay.empty() ? Play(*options) : PlayReplay(*options); });
}

}  // namespace zephyrcraft_app
