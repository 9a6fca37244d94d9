#include "lumenfox/utils/debug_controller.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "engine/core/world.hpp"
#include "engine/core/utf8.hpp"

namespace Lumenfox::Utils {

namespace {

std::time_t Now() { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); }

std::string LocalTime(const char* format, std::time_t now = Now()) {
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    // strftime returns the length written, or 0 when the text does not fit, so the string never
    // reads unset bytes of the buffer.
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

void CheckFileId(std::string_view id) {
    // The id becomes part of a file name inside the capture directory: it must not name another place.
    if (id.empty() || id == "." || id == ".." || id.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        throw std::invalid_argument("DebugController: fileId \"" + std::string(id) +
                                    "\" is not a plain file name (no '/', '\\', '.' or '..')");
}

// A complete empty array of three bytes. handleLog's offset for the first entry counts on the "]"
// being its last byte.
constexpr std::string_view kJsonEmpty = "[\n]";

// One field of a text entry on one line: a line break reads "\\n" (a carriage return "\\r", a
// backslash "\\\\"), so a message cannot start a line that looks like a record of its own, and a byte
// that is not UTF-8 reads U+FFFD, as in the JSON capture.
std::string OneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\n' || c == '\r' || c == '\\') {
            out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\\\";
            ++pos;
            continue;
        }
        engine::Utf8::Append(out, engine::Utf8::Next(text, pos));
    }
    return out;
}

}  // namespace

DebugController::DebugController() : DebugController(Settings{}) {}

DebugController::DebugController(Settings settings)
    : fileId_(std::move(settings.fileId)), fileType_(settings.fileType), isPersistent_(settings.isPersistent) {
    // A throw here ends construction, so no controller exists with an id that could lead outside
    // the capture directory.
    CheckFileId(fileId_);
}

DebugController::~DebugController() { Close(); }

void DebugController::fileId(std::string value) {
    // The check comes before the assignment, so a rejected id leaves the previous one in place.
    CheckFileId(value);
    fileId_ = std::move(value);
}

void DebugController::isPersistent(bool value) {
    isPersistent_ = value;
    // An inactive object only gets the flag here, and Awake reads it. Passing false clears the
    // flag but does not undo an earlier DontDestroyOnLoad.
    if (value && gameObject().activeInHierarchy()) world().DontDestroyOnLoad(gameObject());
}

std::string DebugController::getFileExtension(EFileType a_Type) { return a_Type == EFileType::JSON ? ".json" : ".txt"; }

std::filesystem::path DebugController::CaptureDirectory() {
    return std::filesystem::current_path() / "Assets" / "CDebugLogs";
}

void DebugController::Awake() {
    if (isPersistent_) world().DontDestroyOnLoad(gameObject());
}

void DebugController::OnEnable() { Open(); }
void DebugController::OnDisable() { Close(); }
void DebugController::OnDestroy() { Close(); }

void DebugController::setFilePath() {
    const std::filesystem::path directory = CaptureDirectory();
    std::filesystem::create_directories(directory);
    filePath_ = std::filesystem::absolute(directory) / (fileId_ + "." + LocalTime("%Y.%m.%d.%H.%M.%S") + getFileExtension(fileType_));
}

void DebugController::Open() {
    Close();
    try {
        setFilePath();
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("DebugController: no capture directory: ") + error.what());
        return;
    }
    // Two captures started within one second get the same name: the later one takes a numbered
    // name rather than overwrite the earlier one.
    const std::filesystem::path base = filePath_;
    // O_EXCL makes the open fail with EEXIST when the name is taken, so testing and creating are
    // one step. The first try uses the plain name, the next ones
    // SampleScene.2024.05.01.13.07.59-1.txt, then -2, up to -999.
    for (int attempt = 0; attempt < 1000 && fd_ < 0; ++attempt) {
        if (attempt > 0) {
            filePath_ = base;
            filePath_.replace_filename(base.stem().string() + "-" + std::to_string(attempt) + base.extension().string());
        }
        fd_ = ::open(filePath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a taken name is worth another try; an error such as a denied permission would
        // repeat for every number.
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        engine::Debug::LogError("DebugController: cannot create " + filePath_.string() + ": " + std::strerror(errno));
        return;
    }
    // The format is fixed for the life of this file. fileType_ may change during a capture, and
    // following it would mix two layouts in one file.
    openType_ = fileType_;
    logCount_ = 0;
    fileSize_ = 0;
    // On failure WriteAt has already closed the file and logged the reason, so no listener may be
    // added.
    if (openType_ == EFileType::JSON && !WriteAt(std::string(kJsonEmpty), 0)) return;
    // Registered last, once the file and counters are ready. The lambda holds this, so Close must
    // remove the listener before the controller goes away.
    listener_ = engine::Debug::AddListener(
        [this](const engine::LogEntry& entry) { handleLog(entry.message, std::string_view(), entry.type); });
}

void DebugController::Close() {
    // A listener of 0 and a descriptor of -1 mean nothing is held, so repeated calls from
    // OnDisable, OnDestroy, the destructor or Open do nothing. The path and entry count stay
    // readable afterwards.
    if (listener_ != 0) {
        engine::Debug::RemoveListener(listener_);
        listener_ = 0;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool DebugController::WriteAt(const std::string& bytes, std::int64_t offset) {
    std::size_t done = 0;
    // pwrite may take only part of the bytes, so the loop continues from where it stopped; a call
    // interrupted by a signal is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
            Close();  // removes the listener first: the error line below is not captured into a broken file
            engine::Debug::LogError("DebugController: capture to " + filePath_.string() + " stopped: " + why);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Bytes written over existing ones do not add to the size, so the end of this write is
    // compared with the old size.
    fileSize_ = std::max(fileSize_, offset + static_cast<std::int64_t>(bytes.size()));
    return true;
}

DebugController::DebugLogOutput DebugController::MakeEntry(std::string_view a_LogString, std::string_view a_StackTrace,
                                                           engine::LogType a_LogType, std::string time) {
    DebugLogOutput entry;
    entry.Time = std::move(time);
    entry.Stack = std::string(a_StackTrace);
    // An exception's text is kept whole, even if it starts with a bracketed word.
    if (a_LogType == engine::LogType::Exception) {
        entry.Type = "Exception";
        entry.Log = std::string(a_LogString);
        return entry;
    }
    const std::size_t close = a_LogString.find(']');
    // The "]" must end the text or be followed by a space, so "[3]items" counts as untagged.
    const bool tagged = !a_LogString.empty() && a_LogString[0] == '[' && close != std::string_view::npos &&
                        (close + 1 == a_LogString.size() || a_LogString[close + 1] == ' ');
    if (tagged) {
        entry.Type = std::string(a_LogString.substr(1, close - 1));
        // For "[Audio] muted" close is 6: the type is the 5 characters from 1 and the log starts
        // at 8. For a bare "[Audio]" 8 lies past the size of 7, and std::min holds it there
        // because substr throws beyond the end.
        entry.Log = std::string(a_LogString.substr(std::min(close + 2, a_LogString.size())));
    } else {
        entry.Type = std::string(engine::ToString(a_LogType));
        entry.Log = std::string(a_LogString);
    }
    return entry;
}

void DebugController::handleLog(std::string_view a_LogString, std::string_view a_StackTrace, engine::LogType a_LogType) {
    if (fd_ < 0) return;
    // The time text changes once a second: it is formatted once a second.
    const std::time_t now = Now();
    if (now != stampSecond_ || stamp_.empty()) {
        stampSecond_ = now;
        stamp_ = LocalTime("%Y-%m-%d %H:%M:%S", now);
    }
    const DebugLogOutput entry = MakeEntry(a_LogString, a_StackTrace, a_LogType, stamp_);
    buffer_.clear();
    std::int64_t offset = fileSize_;
    if (openType_ == EFileType::JSON) {
        // Overwrite the closing: "]" after the first entry's "[\n", "\n]" after a later one's.
        offset -= logCount_ > 0 ? 2 : 1;
        if (logCount_ > 0) buffer_ += ",\n";
        const nlohmann::ordered_json json = entry;
        // Invalid UTF-8 in a message must not stop the capture: it is written as U+FFFD.
        buffer_ += json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        buffer_ += "\n]";
    } else {
        buffer_ += "Type: " + OneLine(entry.Type) + "\nTime: " + entry.Time + "\nLog: " + OneLine(entry.Log) +
                   "\nStack: " + OneLine(entry.Stack) + "\n";
    }
    if (!WriteAt(buffer_, offset)) return;
    ++logCount_;
}

std::vector<DebugController::DebugLogOutput> DebugController::ReadJsonCapture(std::string_view text) {
    std::vector<DebugLogOutput> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // An entry line ends in "}": what may follow it is the separator's comma, or the old closing
        // "]" when a crash cut the write that replaces it after one byte.
        while (!line.empty() && (line.back() == ',' || line.back() == ']' || line.back() == '\r')) line.remove_suffix(1);
        if (line.empty() || line.front() != '{') continue;  // the brackets
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) continue;  // an unfinished last line
        entries.push_back(json.get<DebugLogOutput>());
    }
    return entries;
}

}  // namespace Lumenfox::Utils
