/*
 * Writes log entries to a file through a Debug listener held from construction to destruction. The
 * first entry opens the file, which first shifts the earlier ones up a number. If opening fails,
 * the object stays in a failed state for good and leaves output to the stderr sink.
 */
#include "engine/core/log_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/user_dirs.hpp"

namespace engine {

namespace fs = std::filesystem;

LogFile::LogFile(fs::path path, int keep) : path_(std::move(path)), keep_(keep) {
    listener_ = Debug::AddListener([this](const LogEntry& entry) { Write(entry); });
}

void LogFile::Fail(int error) {
    failed_ = true;
    std::fprintf(stderr, "[Warning] Log: the log file %s cannot be written (%s); the log goes to stderr\n",
                 path_.c_str(), std::strerror(error));
    Debug::SetStderrInfo(true);
}

LogFile::~LogFile() {
    // The listener goes first, so no entry can reach Write after the file is closed.
    Debug::RemoveListener(listener_);
    if (file_) std::fclose(file_);
}

fs::path LogFile::StateFolder(std::string_view application) {
    const fs::path state = UserDir("XDG_STATE_HOME", fs::path(".local") / "state");
    // An empty folder is returned as it is; appending the name would make a path relative to the
    // working directory.
    return state.empty() ? state : state / application;
}

bool LogFile::Open() {
    std::error_code error;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), error);
    // The earlier sessions move up one; a missing one is no error.
    auto numbered = [this](int n) { return fs::path(path_.string() + "." + std::to_string(n)); };
    if (keep_ > 0) {
        fs::remove(numbered(keep_), error);
        // Runs from the highest number down so that no file is overwritten before it has moved.
        // With keep 3, .3 is removed, .2 becomes .3, .1 becomes .2, and the current file then
        // becomes .1.
        for (int n = keep_ - 1; n >= 1; --n) fs::rename(numbered(n), numbered(n + 1), error);
        fs::rename(path_, numbered(1), error);
    } else {
        fs::remove(path_, error);
    }
    file_ = std::fopen(path_.c_str(), "a");
    return file_ != nullptr;
}

void LogFile::Write(const LogEntry& entry) {
    if (failed_) return;  // the stderr sink shows every line now
    if (!file_ && !Open()) {
        // This line reached the stderr sink unless it is information the sink keeps off.
        const bool shown = entry.type != LogType::Info || Debug::StderrInfo();
        // Fail turns information lines on, so whether the sink had shown this one is worked out
        // before the call.
        Fail(errno);
        if (!shown && Debug::StderrEnabled()) std::fprintf(stderr, "%s\n", entry.message.c_str());
        return;
    }
    if (entry.type == LogType::Info)
        std::fprintf(file_, "%s\n", entry.message.c_str());
    else
        std::fprintf(file_, "[%s] %s\n", ToString(entry.type).data(), entry.message.c_str());
    std::fflush(file_);
}

}  // namespace engine
