/*
 * Turns a play session into a text file of short lines and reads it back as a Replay that
 * ReplayClock steps through. An f line opens a frame, and the c, q, i and t lines after it belong
 * to that frame, so Frame must have been called before WindowChange or Input. The writers and
 * ReadReplay agree on the order and number base of the fields, and a change on one side needs the
 * same change on the other. ReportTap hashes the report as it passes, and the folder functions
 * rest on file names that sort by age.
 */
#include "game/play/replay.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/log_file.hpp"

namespace Zephyrcraft {

namespace fs = std::filesystem;

namespace {

// ReadReplay compares the whole first line with this, so a changed text here makes it refuse the
// files written before.
constexpr std::string_view kMagic = "zephyrcraft replay 1";
// Frames between flushes: a second of play at 60 frames a second.
constexpr std::int64_t kFlushFrames = 60;

// Without a precision, to_chars writes the shortest digits that read back to the same double, so
// clocks and positions survive the file exactly. No terminating zero is written: the result points
// just past the last digit, where the caller goes on.
char* Number(char* at, char* end, double value) { return std::to_chars(at, end, value).ptr; }
char* Number(char* at, char* end, std::int64_t value) { return std::to_chars(at, end, value).ptr; }

// Typed text may hold spaces and line breaks, which would split a line of the file; as digits it
// stays one word. "A b" becomes "412062".
std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, so that a byte above 127 gives an index from 0 to 15 after the shift and not a
    // negative one.
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Undoes Hex two digits at a time; a single digit left at the end is ignored.
std::string Unhex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        unsigned value = 0;
        std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        out += static_cast<char>(value);
    }
    return out;
}

// Takes the next word and demands that all of it is a number: "12x" raises, and so does a missing
// word, which leaves the string empty. ReadReplay adds the path and line to the message.
template <class T>
T Read(std::istringstream& in) {
    std::string word;
    in >> word;
    T value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) throw std::runtime_error("a malformed number \"" + word + "\"");
    return value;
}

// Base 16 without a prefix, as ReportLine and End write it.
std::uint64_t ReadHash(std::istringstream& in) {
    std::string word;
    in >> word;
    std::uint64_t value = 0;
    std::from_chars(word.data(), word.data() + word.size(), value, 16);
    return value;
}

}  // namespace

// On a screen 540 pixels wide, x = 270 becomes 270 * (1080 / 540) = 540. A side of zero or less
// counts as 1, which keeps the division defined.
double ToReference(float pixels, int side, double reference) {
    return static_cast<double>(pixels) * (reference / std::max(side, 1));
}

// The inverse, with the same floor on the side: 540 * (540 / 1080) = 270 on that screen.
float FromReference(double position, int side, double reference) {
    return static_cast<float>(position * (std::max(side, 1) / reference));
}

// Passing an earlier result as hash continues it, so hashing "ab" equals hashing "a" and then "b"
// from there. Empty input returns hash unchanged.
std::uint64_t HashBytes(const std::string& bytes, std::uint64_t hash) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// ---- the report's tap

void ReportTap::Take(const char* s, std::size_t n) {
    // A null out_ drops the text, while the hash, the line count and the listener go on as usual.
    if (out_) out_->write(s, static_cast<std::streamsize>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The same step as in HashBytes, taken on line breaks too, so hash_ covers the report's
        // full text. The line given to heard_ has no line break.
        hash_ = (hash_ ^ c) * 1099511628211ull;
        if (c == '\n') {
            ++lines_;
            // heard_ gets a reference to line_, which is cleared right after: a listener that
            // needs the text later must copy it. Text after the last line break is hashed but
            // neither counted nor heard.
            if (heard_) heard_(line_);
            line_.clear();
        } else {
            line_ += static_cast<char>(c);
        }
    }
}

// The buffer has no put area, so a character written singly arrives here at once. An eof carries
// no character, and not_eof answers it with a value that means success.
ReportTap::int_type ReportTap::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    Take(&ch, 1);
    return c;
}

// Reports all n characters as taken, also when no stream stands behind the tap, so the writing
// stream does not turn bad.
std::streamsize ReportTap::xsputn(const char* s, std::streamsize n) {
    Take(s, static_cast<std::size_t>(n));
    return n;
}

int ReportTap::sync() {
    if (out_) out_->flush();
    return 0;
}

// ---- the recorder

ReplayRecorder::ReplayRecorder(const fs::path& path, const ReplayHeader& header) : path_(path) {
    // Empties a file already at that path. Binary mode keeps line breaks as the single '\n' that
    // ReadReplay searches for.
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) throw std::runtime_error("the replay " + path.string() + " cannot be written");
    std::ostringstream out;
    // The save line must stay last, since ReadReplay takes it as the end of the header. An empty
    // save is written as "-" because reading a word cannot yield an empty one.
    out << kMagic << '\n'
        << "version " << header.version << '\n'
        << "seed " << header.seed << '\n'
        << "screen " << header.width << ' ' << header.height << '\n'
        << "windowed " << (header.windowed ? 1 : 0) << '\n'
        << "ads " << header.ads << '\n'
        << "dev " << (header.dev ? 1 : 0) << '\n'
        << "save " << (header.save.empty() ? "-" : header.save) << '\n';
    Put(out.str());
    // Flushed at once, so a game killed before the first periodic flush still leaves a whole
    // header.
    std::fflush(file_);
}

ReplayRecorder::~ReplayRecorder() {
    if (file_) std::fclose(file_);
}

void ReplayRecorder::Frame(double clock) {
    // Flushes before this frame's line is put: on the 60th call the file receives 59 frames
    // complete with their events.
    if (++frames_ % kFlushFrames == 0) std::fflush(file_);
    char line[48] = "f ";
    char* end = Number(line + 2, line + sizeof line - 1, clock);
    *end++ = '\n';
    Put(line, static_cast<std::size_t>(end - line));
    // ReadReplay gives a q line to the latest frame, so a quit asked between frames has to wait
    // until the next f line is written.
    if (quitPending_) {
        Put("q\n", 2);
        quitPending_ = false;
    }
}

// Both numbers are written for all kinds, even those that leave them at 0, because ReadReplay
// reads two.
void ReplayRecorder::WindowChange(char kind, int a, int b) {
    char line[48] = {'c', ' ', kind, ' '};
    // The limit stops 16 characters early to leave room for the space, the second number (at most
    // 11 characters) and the line break.
    char* end = Number(line + 4, line + sizeof line - 16, std::int64_t{a});
    *end++ = ' ';
    end = Number(end, line + sizeof line - 1, std::int64_t{b});
    *end++ = '\n';
    Put(line, static_cast<std::size_t>(end - line));
}

void ReplayRecorder::Input(const std::vector<engine::Input::RawEvent>& events, const std::string& text, int width,
                           int height) {
    // One line an event: kind, code, down, phase, x, y. The enums go through int, so reordering
    // their values changes what an existing file means.
    for (const engine::Input::RawEvent& e : events) {
        char line[128] = {'i', ' '};
        char* at = line + 2;
        char* const last = line + sizeof line - 1;
        at = Number(at, last, std::int64_t{static_cast<int>(e.kind)});
        *at++ = ' ';
        at = Number(at, last, std::int64_t{e.code});
        *at++ = ' ';
        *at++ = e.down ? '1' : '0';
        *at++ = ' ';
        at = Number(at, last, std::int64_t{static_cast<int>(e.phase)});
        *at++ = ' ';
        at = Number(at, last, ToReference(e.position.x, width, kReplayReferenceWidth));
        *at++ = ' ';
        at = Number(at, last, ToReference(e.position.y, height, kReplayReferenceHeight));
        *at++ = '\n';
        Put(line, static_cast<std::size_t>(at - line));
    }
    // A frame without text gets no t line, and its ReplayFrame::text then stays empty.
    if (!text.empty()) Put("t " + Hex(text) + "\n");
}

// These readings go to one list for the whole replay, not to a frame, so they may also come before
// the first f line.
void ReplayRecorder::WallClock(std::int64_t ticks) {
    char line[32] = "w ";
    char* end = Number(line + 2, line + sizeof line - 1, ticks);
    *end++ = '\n';
    Put(line, static_cast<std::size_t>(end - line));
}

// Keeps the hash of the line without its line break, enough to compare a replayed report with this
// one but not to show the text.
void ReplayRecorder::ReportLine(const std::string& line) {
    char out[32] = "r ";
    char* end = std::to_chars(out + 2, out + sizeof out - 1, HashBytes(line), 16).ptr;
    *end++ = '\n';
    Put(out, static_cast<std::size_t>(end - out));
}

void ReplayRecorder::DriverError(const std::string& message) {
    std::string line = message;
    // A line break inside the message would start a new line of the file, which ReadReplay would
    // take for another entry; "a\nb" is read back as "a b".
    std::replace(line.begin(), line.end(), '\n', ' ');
    Put("e " + line + "\n");
}

// The hash comes from ReportTap, line breaks included, and is not built from the r lines' hashes.
void ReplayRecorder::End(std::uint64_t reportHash, std::size_t lines) {
    char out[64] = "end ";
    char* end = std::to_chars(out + 4, out + sizeof out - 24, reportHash, 16).ptr;
    *end++ = ' ';
    end = std::to_chars(end, out + sizeof out - 1, static_cast<std::uint64_t>(lines)).ptr;
    *end++ = '\n';
    Put(out, static_cast<std::size_t>(end - out));
    // Brings the end line into the file without waiting for the destructor.
    std::fflush(file_);
}

// ---- reading

Replay ReadReplay(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("the replay " + path.string() + " cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Replay replay;
    std::size_t at = 0;
    bool header = true;
    std::size_t lineNumber = 0;
    while (at < text.size()) {
        const std::size_t newline = text.find('\n', at);
        // A line cut short by a kill is not read.
        if (newline == std::string::npos) break;
        const std::string line = text.substr(at, newline - at);
        at = newline + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != kMagic) throw std::runtime_error(path.string() + " is not a replay of this game");
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        try {
            // Looked up again for each line, since adding a frame may move the vector's storage.
            // While it is null, c, q, i and t lines fall through to the unknown line error.
            ReplayFrame* frame = replay.frames.empty() ? nullptr : &replay.frames.back();
            if (header) {
                ReplayHeader& h = replay.header;
                if (key == "version") {
                    // Takes the rest of the line, so a version may contain spaces.
                    std::getline(words >> std::ws, h.version);
                } else if (key == "seed") {
                    h.seed = Read<std::uint64_t>(words);
                } else if (key == "screen") {
                    h.width = Read<int>(words);
                    h.height = Read<int>(words);
                } else if (key == "windowed") {
                    h.windowed = Read<int>(words) != 0;
                } else if (key == "ads") {
                    words >> h.ads;
                } else if (key == "dev") {
                    h.dev = Read<int>(words) != 0;
                } else if (key == "save") {
                    words >> h.save;
                    if (h.save == "-") h.save.clear();
                    header = false;
                } else {
                    throw std::runtime_error("an unknown header line");
                }
                continue;
            }
            if (key == "f") {
                replay.frames.emplace_back().clock = Read<double>(words);
            } else if (key == "c" && frame) {
                ReplayFrame::Change change;
                words >> change.kind;
                change.a = Read<int>(words);
                change.b = Read<int>(words);
                frame->changes.push_back(change);
            } else if (key == "q" && frame) {
                frame->quit = true;
            } else if (key == "i" && frame) {
                engine::Input::RawEvent e{};
                e.kind = static_cast<engine::Input::EventKind>(Read<int>(words));
                e.code = Read<int>(words);
                e.down = Read<int>(words) != 0;
                e.phase = static_cast<engine::TouchPhase>(Read<int>(words));
                // Kept in the reference space; back to pixels as the frame is played.
                frame->input.push_back(e);
                // Braces evaluate from left to right, so x is read before y. input and positions
                // grow together: the same index in both is one event.
                frame->positions.push_back({Read<double>(words), Read<double>(words)});
            } else if (key == "t" && frame) {
                std::string hex;
                words >> hex;
                frame->text += Unhex(hex);
            } else if (key == "w") {
                replay.wallClock.push_back(Read<std::int64_t>(words));
            } else if (key == "r") {
                // The cast to signed comes before the subtraction, so a line ahead of the first
                // frame gets -1; after three f lines it is 2.
                replay.reportLines.push_back({static_cast<std::int64_t>(replay.frames.size()) - 1, ReadHash(words)});
            } else if (key == "e") {
                // Cut from the raw line, past "e ", because reading words would lose the message's
                // spacing.
                std::string message = line.size() > 2 ? line.substr(2) : std::string();
                (frame ? frame->errors : replay.errorsBeforeFrames).push_back(std::move(message));
            } else if (key == "end") {
                replay.reportHash = ReadHash(words);
                replay.reportLineCount = Read<std::size_t>(words);
            } else {
                throw std::runtime_error("an unknown line");
            }
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path.string() + " line " + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    if (lineNumber == 0) throw std::runtime_error(path.string() + " is not a replay of this game");
    // The save line never came, so the session's start is not fully known.
    if (header) throw std::runtime_error(path.string() + ": the replay's header is cut short");
    return replay;
}

// ---- playing back

double ReplayClock::Now() {
    // Advances on each call, so it must be read once a frame. With three frames the calls play 0,
    // 1, 2 and then stay on 2.
    if (!Done()) ++frame_;
    // Past the end the last frame's reading stays, for whatever reads the clock after it.
    return replay_.frames.empty() ? 0.0 : replay_.frames[static_cast<std::size_t>(std::max<std::int64_t>(frame_, 0))].clock;
}

// Null before the first Now and for a replay without frames. The pointer leads into replay_, which
// must outlive its user.
const ReplayFrame* ReplayClock::current() const {
    if (frame_ < 0 || frame_ >= static_cast<std::int64_t>(replay_.frames.size())) return nullptr;
    return &replay_.frames[static_cast<std::size_t>(frame_)];
}

// ---- the folder

fs::path ReplayFolder() {
    const fs::path state = engine::LogFile::StateFolder("zephyrcraft");
    // Without the check, an empty state folder would give the relative path "replays" in the
    // working directory.
    return state.empty() ? fs::path() : state / "replays";
}

namespace {
std::vector<fs::path> Replays(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    // The error code overloads do not throw: a folder that is missing or unreadable gives an empty
    // list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A save copy ends in ".replay.save", whose extension is ".save", so it is not listed as a
        // replay.
        if (it->path().extension() == ".replay") found.push_back(it->path());
    }
    // Named by their time: the name's order is their age.
    std::sort(found.begin(), found.end());
    return found;
}
}  // namespace

fs::path NewReplayPath(const fs::path& folder, int keep) {
    std::error_code error;
    fs::create_directories(folder, error);
    std::vector<fs::path> old = Replays(folder);
    // Leaves room for the new file: with keep 20 and 25 found, i runs from 0 to 5, and the 19 left
    // make 20 with the new one. A keep of 0 or less removes all the old ones.
    for (std::size_t i = 0; i + static_cast<std::size_t>(std::max(keep - 1, 0)) < old.size(); ++i) {
        fs::remove(old[i], error);
        fs::remove(fs::path(old[i]).concat(".save"), error);
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    // UTC, so that a change to or from summer time cannot put a newer name before an older one.
    gmtime_r(&seconds, &utc);
    char name[64];
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // Zero-padded fields from year to millisecond make name order equal time order, which Replays
    // relies on. The process id separates two games started in the same millisecond.
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d.%03d-%d.replay", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis), static_cast<int>(getpid()));
    return folder / name;
}

std::optional<fs::path> LatestReplay(const fs::path& folder) {
    std::vector<fs::path> found = Replays(folder);
    if (found.empty()) return std::nullopt;
    return found.back();
}

}  // namespace Zephyrcraft
