#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/input.hpp"

namespace Zephyrcraft {

// Replays. Every `zephyrcraft play` session is recorded (PlaySessionOptions::record, a path from
// NewReplayPath in ReplayFolder(), the oldest removed so that kReplaysKept remain) and
// `play --replay` plays one (PlaySessionOptions::replay).
//
// Each thing is recorded at the one place it reaches the game: the input at
// engine::Input::BeginFrame (its Tap hears the events and text applied, whoever queued them: the
// window, the runner, the bot; positions kept in the reference space below), the frame's clock
// reading (RecordingClock around the world's clock), the window's changes
// (Window::onWindowChange: resized, minimised, restored, focus, close), the wall clock
// (Platform::SetClock, every reading in order), the driver's quit (PlaySession::Quit, noted with
// the next frame) and errors (PlayReport::onError), and each report line's hash (ReportTap, the
// stream the report is written through). A session always has a seed (drawn when --seed is not
// given), which seeds the decks, the shuffles and both voice-line sources at each scene load.
//
// A replay plays on a copy of the save made at the start (Preferences::CopyTo, VACUUM INTO):
// ReplayClock gives the recorded readings and says which frame is playing, Input::SetSource gives
// its events in place of the queued ones, and a system in FramePhase::InputPoll applies its
// window changes and quit; the recorded driver errors are written again after their frame.
//
// The file: a header ("zephyrcraft replay 1", version, seed, screen, windowed, ads, dev, save),
// then one "f CLOCK" line a frame followed by that frame's c, q, i, t, w, r and e lines, and
// "end HASH LINES"; a line cut short at the end is not read. Recording a frame costs 58 ns, 130 ns
// with a press (bench/replay_bench.cpp).

// The reference space input positions are kept in, whatever the screen's size: the portrait
// phone the game was made for.
inline constexpr double kReplayReferenceWidth = 1080.0;
inline constexpr double kReplayReferenceHeight = 1920.0;
// The replay files kept, the newest ones.
inline constexpr int kReplaysKept = 20;

// A position in screen pixels of a screen of that size, in the reference space and back. Double
// precision brings every float pixel back exactly.
double ToReference(float pixels, int side, double reference);
float FromReference(double position, int side, double reference);

// FNV-1a, 64 bits: the hash of a report and of each of its lines.
std::uint64_t HashBytes(const std::string& bytes, std::uint64_t hash = 14695981039346656037ull);

// How a recorded session started: what a replay needs to start it the same way.
struct ReplayHeader {
    std::string version;
    std::uint64_t seed = 0;
    int width = 0;
    int height = 0;
    bool windowed = false;
    std::string ads = "ok";
    bool dev = false;
    // The copy of the save taken at the start, beside the replay file; empty for a save in memory.
    std::string save;
};

// One frame as it was recorded: the clock's reading, what changed the window, the input applied,
// and what the session's driver (a script, the bot) did outside the game.
struct ReplayFrame {
    double clock = 0.0;
    // Window changes: 'r' resized (a, b: the new size), 'm' minimised, 's' restored, 'l' focus lost,
    // 'g' focus gained, 'c' close asked.
    struct Change {
        char kind = 'c';
        int a = 0, b = 0;
    };
    std::vector<Change> changes;
    // The driver asked the game to quit before this frame.
    bool quit = false;
    std::vector<engine::Input::RawEvent> input;
    // Each input event's position in the reference space.
    struct Position {
        double x = 0.0, y = 0.0;
    };
    std::vector<Position> positions;
    std::string text;
    // Error lines the driver wrote to the report after this frame.
    std::vector<std::string> errors;
};

// A replay file read back. Wall-clock readings (the time of leaving, offline earnings) come in the
// order the session made them.
struct Replay {
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    std::vector<std::int64_t> wallClock;
    // Report lines written before the first frame's own errors, in order, as their hashes, and the frame
    // each was written in (-1: before the first frame).
    struct ReportLine {
        std::int64_t frame = -1;
        std::uint64_t hash = 0;
    };
    std::vector<ReportLine> reportLines;
    // Errors the driver wrote before the first frame.
    std::vector<std::string> errorsBeforeFrames;
    // The end: the hash of the whole report and its line count; unset when the file stops short
    // (the game was killed), which plays up to where it ends.
    std::optional<std::uint64_t> reportHash;
    std::size_t reportLineCount = 0;
};

// Reads a replay file; raises std::runtime_error saying why it is not one (its header). A frame
// cut short at the end of the file is dropped.
Replay ReadReplay(const std::filesystem::path& path);

// A stream buffer that passes a report on (or drops it) and hears each whole line it wrote.
class ReportTap : public std::streambuf {
public:
    using LineHeard = std::function<void(const std::string& line)>;
    ReportTap(std::ostream* out, LineHeard heard) : out_(out), heard_(std::move(heard)) {}
    std::uint64_t hash() const { return hash_; }
    std::size_t lines() const { return lines_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void Take(const char* s, std::size_t n);
    std::ostream* out_;
    LineHeard heard_;
    std::string line_;
    std::uint64_t hash_ = 14695981039346656037ull;
    std::size_t lines_ = 0;
};

// Writes a session's replay as it plays: a header line by line, then frame by frame, flushed
// every second of frames, so that a killed game leaves a file that plays up to where it stops.
class ReplayRecorder {
public:
    // Raises std::runtime_error when the file cannot be written.
    ReplayRecorder(const std::filesystem::path& path, const ReplayHeader& header);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // A frame starts with the clock's reading.
    void Frame(double clock);
    void WindowChange(char kind, int a = 0, int b = 0);
    // The driver asked the game to quit: noted with the next frame.
    void Quit() { quitPending_ = true; }
    // The frame's input as it is applied; positions in screen pixels of a screen of that size.
    void Input(const std::vector<engine::Input::RawEvent>& events, const std::string& text, int width, int height);
    void WallClock(std::int64_t ticks);
    void ReportLine(const std::string& line);
    void DriverError(const std::string& message);
    // The session ended with a report of that hash and line count.
    void End(std::uint64_t reportHash, std::size_t lines);
    const std::filesystem::path& path() const { return path_; }

private:
    void Put(const char* s, std::size_t n) { std::fwrite(s, 1, n, file_); }
    void Put(const std::string& s) { Put(s.data(), s.size()); }
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool quitPending_ = false;
    std::int64_t frames_ = 0;
};

// The clock of a recorded session: another clock's readings, each one told to the recorder.
class RecordingClock final : public engine::Clock {
public:
    explicit RecordingClock(std::unique_ptr<engine::Clock> inner) : inner_(std::move(inner)) {}
    double Now() override {
        const double now = inner_->Now();
        if (recorder) recorder->Frame(now);
        return now;
    }
    // Set once the recording has its header.
    ReplayRecorder* recorder = nullptr;

private:
    std::unique_ptr<engine::Clock> inner_;
};

// Plays a replay's frames back: its clock reads the recorded readings, one a frame, and says which
// frame is playing.
class ReplayClock final : public engine::Clock {
public:
    explicit ReplayClock(const Replay& replay) : replay_(replay) {}
    double Now() override;
    // The frame being played, -1 before the first.
    std::int64_t frame() const { return frame_; }
    const ReplayFrame* current() const;
    bool Done() const { return frame_ + 1 >= static_cast<std::int64_t>(replay_.frames.size()); }

private:
    const Replay& replay_;
    std::int64_t frame_ = -1;
};

// The replay folder, $XDG_STATE_HOME/zephyrcraft/replays; empty without a home folder.
std::filesystem::path ReplayFolder();
// A new replay's path in folder (named by the time and the process), after removing the oldest
// replays so that with it kKeep remain.
std::filesystem::path NewReplayPath(const std::filesystem::path& folder, int keep = kReplaysKept);
// The newest replay in folder, if any.
std::optional<std::filesystem::path> LatestReplay(const std::filesystem::path& folder);

}  // namespace Zephyrcraft
