#pragma once

#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/math.hpp"
#include "lumenfox/utils/composite_format.hpp"
#include "lumenfox/utils/e_log_type.hpp"

namespace engine {
class Object;
}

namespace Lumenfox::Utils {

// The library's log: engine debug log lines tagged with a category, "[Network] started". A
// DebugController splits the tag back out of captured lines. LogFormat takes composite formats
// (composite_format.hpp): an argument keeps its type, and a log call never throws.
class CDebug {
public:
    // The tag written before a message: "[" + category name + "] ".
    static std::string Tag(ELogType a_Type);

    // An information line: tag + message, with the context object when given.
    static void Log(std::string_view a_Message, ELogType a_Type = ELogType::Log);
    static void Log(std::string_view a_Message, const engine::Object* a_Context, ELogType a_Type = ELogType::Log);
    // The same text as a warning.
    static void LogWarning(std::string_view a_Message, ELogType a_Type = ELogType::Warning);
    static void LogWarning(std::string_view a_Message, const engine::Object* a_Context, ELogType a_Type = ELogType::Warning);
    // The same text as an error.
    static void LogError(std::string_view a_Message, ELogType a_Type = ELogType::Error);
    static void LogError(std::string_view a_Message, const engine::Object* a_Context, ELogType a_Type = ELogType::Error);

    // The tag + format, composite-formatted with the arguments ("{0} items"), as an information
    // line. A format it cannot read (malformed, or one it does not know) is written as it stands,
    // followed by a warning saying why: a log call never throws.
    template <class... Args>
    static void LogFormat(std::string_view a_Format, ELogType a_Type, const Args&... a_Args) {
        WriteFormatted(engine::LogType::Info, nullptr, Tag(a_Type) + std::string(a_Format), Pack(a_Args...));
    }
    template <class... Args>
    static void LogFormat(const engine::Object* a_Context, std::string_view a_Format, ELogType a_Type, const Args&... a_Args) {
        WriteFormatted(engine::LogType::Info, a_Context, Tag(a_Type) + std::string(a_Format), Pack(a_Args...));
    }
    // A formatted error line without a tag.
    template <class... Args>
    static void LogErrorFormat(std::string_view a_Format, const Args&... a_Args) {
        WriteFormatted(engine::LogType::Error, nullptr, std::string(a_Format), Pack(a_Args...));
    }
    template <class... Args>
    static void LogErrorFormat(const engine::Object* a_Context, std::string_view a_Format, const Args&... a_Args) {
        WriteFormatted(engine::LogType::Error, a_Context, std::string(a_Format), Pack(a_Args...));
    }

    // The engine's exception line, unchanged.
    static void LogException(const std::exception& exception, const engine::Object* context = nullptr);

    // Debug lines in the scene view. The engine has no editor view to draw them in, so they are
    // accepted and dropped; code written against them builds and runs.
    static void DrawRay(engine::Vector3 a_Start, engine::Vector3 a_Direction, engine::Color a_Color = engine::Color::White(),
                        float a_Duration = 0.0f, bool a_DepthTest = true);
    static void DrawLine(engine::Vector3 a_Start, engine::Vector3 a_End, engine::Color a_Color = engine::Color::White(),
                         float a_Duration = 0.0f, bool a_DepthTest = true);
    // Stops in the debugger when one is attached (SIGTRAP); nothing otherwise.
    static void Break();
    // The engine's console is stderr, which cannot be cleared: nothing.
    static void ClearDeveloperConsole();

    // Assertions do nothing in this log: release builds keep no assertion lines.
    static void Assert(bool) {}
    static void Assert(bool, const engine::Object*) {}
    static void Assert(bool, std::string_view) {}
    static void Assert(bool, std::string_view, const engine::Object*) {}
    template <class... Args> static void AssertFormat(bool, std::string_view, const Args&...) {}
    template <class... Args> static void AssertFormat(bool, const engine::Object*, std::string_view, const Args&...) {}
    static void LogAssertion(std::string_view) {}
    static void LogAssertion(std::string_view, const engine::Object*) {}
    template <class... Args> static void LogAssertionFormat(std::string_view, const Args&...) {}
    template <class... Args> static void LogAssertionFormat(const engine::Object*, std::string_view, const Args&...) {}

private:
    template <class... Args>
    static std::array<FormatArg, sizeof...(Args)> Pack(const Args&... args) {
        return {ToFormatArg(args)...};
    }
    static void WriteFormatted(engine::LogType type, const engine::Object* context, const std::string& format,
                               std::span<const FormatArg> args);
};

}  // namespace Lumenfox::Utils
