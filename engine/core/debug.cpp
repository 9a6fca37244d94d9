/*
 * Turns each log call into one LogEntry and hands it to stderr and to the registered listeners.
 * The public logging functions differ only in the type, text and notice flag they pass on; Emit
 * does the work for them all. A single LogState holds the listeners and the stderr switches. Its
 * mutex stays locked while a line is delivered, so a slow listener holds up logging on other
 * threads.
 */
#include "engine/core/debug.hpp"

#include <cxxabi.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

namespace {

struct ListenerSlot {
    Debug::ListenerId id;
    Debug::Listener listener;
};

// One for the process, like stderr: lines come from every world and every thread. The lock is
// held through a line's listeners (so lines reach them whole and in one order) and may be taken
// again by a listener that adds or removes listeners.
struct LogState {
    std::recursive_mutex mutex;
    std::vector<ListenerSlot> listeners;
    Debug::ListenerId nextId = 1;
    // Atomic because the functions that set and read these switches do not take the mutex.
    std::atomic<bool> stderrEnabled{true};
    std::atomic<bool> stderrInfo{true};
};

LogState& State() {
    // Built on first use, so code that logs during static initialization finds it ready; C++
    // constructs it once even if several threads arrive together.
    static LogState state;
    return state;
}

}  // namespace

std::string_view ToString(LogType type) {
    switch (type) {
        case LogType::Info: return "Info";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
        case LogType::Exception: return "Exception";
    }
    return "Info";
}

void Debug::Log(std::string_view message, const Object* context) { Write(LogType::Info, message, context); }
void Debug::LogWarning(std::string_view message, const Object* context) { Write(LogType::Warning, message, context); }
void Debug::LogError(std::string_view message, const Object* context) { Write(LogType::Error, message, context); }

void Debug::LogException(const std::exception& error, const Object* context) {
    int status = 0;
    // typeid gives the dynamic type, so a std::runtime_error holding "disk full" is logged as
    // "std::runtime_error: disk full". The demangled text is allocated with malloc, hence
    // std::free; if demangling fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), std::free);
    std::string message = status == 0 && demangled ? demangled.get() : typeid(error).name();
    message += ": ";
    message += error.what();
    Write(LogType::Exception, message, context);
}

void Debug::Write(LogType type, std::string_view message, const Object* context) { Emit(type, message, context, false); }

void Debug::LogNotice(std::string_view message, const Object* context) { Emit(LogType::Info, message, context, true); }

void Debug::Emit(LogType type, std::string_view message, const Object* context, bool notice) {
    LogEntry entry{type, std::string(message), context ? context->Name() : std::string()};
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // With stderrInfo off, Log prints nothing while LogNotice and LogWarning still print; with
    // stderrEnabled off nothing is printed. Listeners get the line in either case.
    if (state.stderrEnabled && (type != LogType::Info || notice || state.stderrInfo)) {
        if (type == LogType::Info)
            std::fprintf(stderr, "%s\n", entry.message.c_str());
        else
            std::fprintf(stderr, "[%s] %s\n", ToString(type).data(), entry.message.c_str());
    }
    // Copy the ids first: a listener may add or remove listeners while we walk them.
    std::vector<ListenerId> ids;
    ids.reserve(state.listeners.size());
    for (const auto& slot : state.listeners) ids.push_back(slot.id);
    for (ListenerId id : ids) {
        auto it = std::find_if(state.listeners.begin(), state.listeners.end(),
                               [id](const ListenerSlot& s) { return s.id == id; });
        // Skips a listener that an earlier one removed during this line. One added meanwhile is
        // not in ids and hears only later lines.
        if (it == state.listeners.end()) continue;
        Listener listener = it->listener;  // survives the listener removing itself
        listener(entry);
    }
}

Debug::ListenerId Debug::AddListener(Listener listener) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    ListenerId id = state.nextId++;
    state.listeners.push_back({id, std::move(listener)});
    return id;
}

void Debug::RemoveListener(ListenerId id) {
    LogState& state = State();
    // Waits for a line being delivered on another thread, so after the return no other thread is
    // still inside the removed listener.
    std::lock_guard lock(state.mutex);
    auto& listeners = state.listeners;
    std::erase_if(listeners, [id](const ListenerSlot& s) { return s.id == id; });
}

void Debug::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
bool Debug::StderrEnabled() { return State().stderrEnabled; }
void Debug::SetStderrInfo(bool enabled) { State().stderrInfo = enabled; }
bool Debug::StderrInfo() { return State().stderrInfo; }

}  // namespace engine
