#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "engine/core/debug.hpp"

namespace engine {

// The debug log kept in a file for its lifetime: every line of the engine log, as the stderr sink
// words it, appended and flushed line by line (a crash keeps what came before it). The file is
// made at the first line, so a run that logs nothing leaves the last session's file alone; the
// earlier sessions move up one then (NAME -> NAME.1 -> ... -> NAME.<keep>, by default up to .3,
// the oldest dropped). A program that keeps one turns the stderr sink's information lines off
// (the executable does, in StateFolder of its own name, unless asked for -v).
// A file that cannot be written is said once on stderr, and every line goes to stderr instead
// (information lines too: see Debug::SetStderrInfo).
class LogFile {
public:
    static constexpr int kKeep = 3;

    explicit LogFile(std::filesystem::path path, int keep = kKeep);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // An application's folder for its logs: $XDG_STATE_HOME/<application> (an absolute value
    // only), else ~/.local/state/<application>; empty when there is no home folder.
    static std::filesystem::path StateFolder(std::string_view application);

private:
    void Write(const LogEntry& entry);
    bool Open();
    void Fail(int error);

    std::filesystem::path path_;
    int keep_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    Debug::ListenerId listener_ = 0;
};

}  // namespace engine
