/*
 * Turns log calls into engine debug lines. Plain messages go through one helper that puts the
 * category tag in front; formatted ones arrive with packed arguments, pass through CompositeFormat
 * and fall back to the raw format when it cannot be read. Break looks for an attached debugger
 * first, and the drawing and console calls do nothing.
 */
#include "lumenfox/utils/c_debug.hpp"
#include "engine/core/errors.hpp"

#include <csignal>
#include <fstream>
#include <string>

namespace Lumenfox::Utils {

namespace {

void Tagged(engine::LogType type, std::string_view message, const engine::Object* context, ELogType tag) {
    engine::Debug::Write(type, CDebug::Tag(tag) + std::string(message), context);
}

// Linux reports the tracing process in the TracerPid line, 0 when there is none. The label is 10
// characters long, so substr(10) leaves the number, and stol skips the blank before it. A status
// file that cannot be opened counts as no debugger.
bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
    }
    return false;
}

}  // namespace

std::string CDebug::Tag(ELogType a_Type) {
    const std::string_view name = ToString(a_Type);
    std::string tag;
    // Three more for the two brackets and the space: "Network" takes 7 + 3 = 10 characters.
    tag.reserve(name.size() + 3);
    tag += '[';
    tag += name;
    tag += "] ";
    return tag;
}

void CDebug::Log(std::string_view a_Message, ELogType a_Type) { Tagged(engine::LogType::Info, a_Message, nullptr, a_Type); }
void CDebug::Log(std::string_view a_Message, const engine::Object* a_Context, ELogType a_Type) {
    Tagged(engine::LogType::Info, a_Message, a_Context, a_Type);
}
void CDebug::LogWarning(std::string_view a_Message, ELogType a_Type) {
    Tagged(engine::LogType::Warning, a_Message, nullptr, a_Type);
}
void CDebug::LogWarning(std::string_view a_Message, const engine::Object* a_Context, ELogType a_Type) {
    Tagged(engine::LogType::Warning, a_Message, a_Context, a_Type);
}
void CDebug::LogError(std::string_view a_Message, ELogType a_Type) { Tagged(engine::LogType::Error, a_Message, nullptr, a_Type); }
void CDebug::LogError(std::string_view a_Message, const engine::Object* a_Context, ELogType a_Type) {
    Tagged(engine::LogType::Error, a_Message, a_Context, a_Type);
}

void CDebug::LogException(const std::exception& exception, const engine::Object* context) {
    engine::Debug::LogException(exception, context);
}

void CDebug::WriteFormatted(engine::LogType type, const engine::Object* context, const std::string& format,
                            std::span<const FormatArg> args) {
    // A log call never throws: a format it cannot read is logged as it stands, with a warning.
    std::string text;
    try {
        text = CompositeFormat(format, args);
    } catch (const engine::FormatError& error) {
        // A format from LogFormat already carries its tag, so the fallback line keeps its
        // category.
        engine::Debug::Write(type, format, context);
        engine::Debug::Write(engine::LogType::Warning, std::string("Log line written unformatted: ") + error.what(), context);
        return;
    }
    engine::Debug::Write(type, text, context);
}

void CDebug::DrawRay(engine::Vector3, engine::Vector3, engine::Color, float, bool) {}
void CDebug::DrawLine(engine::Vector3, engine::Vector3, engine::Color, float, bool) {}

void CDebug::Break() {
    // Without a debugger, the default action of SIGTRAP ends the process, hence the test.
    if (DebuggerAttached()) std::raise(SIGTRAP);
}

void CDebug::ClearDeveloperConsole() {}

}  // namespace Lumenfox::Utils
