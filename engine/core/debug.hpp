#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

// Severity of a debug log line.
enum class LogType { Info, Warning, Error, Exception };

// One line of the debug log as listeners receive it.
struct LogEntry {
    LogType type = LogType::Info;
    std::string message;
    // Name of the context object, empty when the line has none.
    std::string context;
};

// Text form of a log type: "Info", "Warning", "Error", "Exception".
std::string_view ToString(LogType type);

// The engine's debug log: process-wide like the stderr it writes to (lines come from every world
// and every thread; safe to write from any), and to every listener.
class Debug {
public:
    using Listener = std::function<void(const LogEntry&)>;
    using ListenerId = std::uint64_t;

    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogException(const std::exception& error, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, const Object* context = nullptr);
    // An information line that answers what the user asked for (a file written): listeners see
    // an Info line, and the stderr sink shows it even while it keeps other information off.
    static void LogNotice(std::string_view message, const Object* context = nullptr);

    // Listeners are called in the order they were added; a listener may remove itself.
    static ListenerId AddListener(Listener listener);
    static void RemoveListener(ListenerId id);

    // The stderr sink is on by default; tests and tools turn it off or on.
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();
    // Whether information lines reach the stderr sink (warnings and worse always do, and
    // notices); on by default. A program that keeps its log in a file turns it off.
    static void SetStderrInfo(bool enabled);
    static bool StderrInfo();

private:
    static void Emit(LogType type, std::string_view message, const Object* context, bool notice);
};

// Adds a listener for its lifetime.
class ScopedLogListener {
public:
    explicit ScopedLogListener(Debug::Listener listener) : id_(Debug::AddListener(std::move(listener))) {}
    ~ScopedLogListener() { Debug::RemoveListener(id_); }
    ScopedLogListener(const ScopedLogListener&) = delete;
    ScopedLogListener& operator=(const ScopedLogListener&) = delete;

private:
    Debug::ListenerId id_;
};

}  // namespace engine
