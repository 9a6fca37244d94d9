#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/debug.hpp"
#include "lumenfox/utils/enum_reflection.hpp"
#include "lumenfox/utils/reflectable.hpp"

namespace Lumenfox::Utils {

// Format of a capture file.
enum class EFileType : int { TXT = 0, JSON = 1 };
LUMENFOX_ENUM(EFileType, TXT, JSON)

// Captures every engine log line to a file while it is enabled: enabling opens a new file in
// <working directory>/Assets/CDebugLogs named fileId.yyyy.MM.dd.HH.mm.ss.txt (or .json);
// disabling or destroying closes it. A category tag written by CDebug ("[Audio] muted") is split
// back out into the entry's Type and Log; an untagged line keeps its text and takes the engine's
// level name ("Info", "Warning", "Error") as its type, an exception line the type "Exception".
// The engine keeps no stack traces, so Stack is empty for its lines.
//
// Every entry reaches the operating system in one write as it is logged, so a crash of the
// process loses no entry that was complete.
//
// TXT: four lines an entry, "Type: ", "Time: ", "Log: ", "Stack: ". A field keeps to its line: a
// line feed in it reads \n, a carriage return \r, a backslash \\; a byte that is not UTF-8
// reads U+FFFD, as in JSON.
//
// JSON: a JSON array, one entry object a line, entries separated by ",\n":
//     [
//     {"Type":"Audio","Time":"2024-05-01 13:07:59","Log":"muted","Stack":""},
//     {"Type":"Info","Time":"2024-05-01 13:08:00","Log":"ready","Stack":""}
//     ]
// The closing "]" is rewritten after every entry, so the file is valid JSON between entries. A
// crash during a write leaves every complete line readable: ReadJsonCapture reads a file line by
// line, skips the brackets, a trailing comma (or the old "]" a cut write left behind it) and an
// unfinished last line.
class DebugController : public engine::Component {
public:
    // One captured entry, written in this member order.
    struct DebugLogOutput {
        std::string Type;
        std::string Time;
        std::string Log;
        std::string Stack;

        static constexpr auto fields() {
            return std::make_tuple(Field("Type", &DebugLogOutput::Type), Field("Time", &DebugLogOutput::Time),
                                   Field("Log", &DebugLogOutput::Log), Field("Stack", &DebugLogOutput::Stack));
        }
        friend bool operator==(const DebugLogOutput&, const DebugLogOutput&) = default;
    };

    // The settings a controller starts with (they apply at the next enable).
    struct Settings {
        std::string fileId = "SampleScene";
        EFileType fileType = EFileType::TXT;
        bool isPersistent = false;
    };

    // A fileId that is not a plain file name raises std::invalid_argument.
    DebugController();
    explicit DebugController(Settings settings);
    ~DebugController() override;

    // First part of the capture file's name; a plain file name (no "/", "\", "." or "..", not
    // empty), else std::invalid_argument. Applies to the next file.
    const std::string& fileId() const { return fileId_; }
    void fileId(std::string value);
    // Format of the capture file; applies to the next file.
    EFileType fileType() const { return fileType_; }
    void fileType(EFileType value) { fileType_ = value; }
    // Keep the controller's object across scene loads.
    bool isPersistent() const { return isPersistent_; }
    void isPersistent(bool value);
    // Full path of the current (or last) capture file; empty before the first enable.
    const std::filesystem::path& filePath() const { return filePath_; }
    // Entries written to the current (or last) file.
    int logCount() const { return logCount_; }
    // Whether a capture file is open.
    bool IsCapturing() const { return fd_ >= 0; }

    // ".json" for JSON, ".txt" for any other value.
    static std::string getFileExtension(EFileType a_Type);
    // The directory captures go to: <working directory>/Assets/CDebugLogs.
    static std::filesystem::path CaptureDirectory();

    // Writes one entry for a log message; the engine log calls it while capturing. Nothing when
    // no file is open.
    void handleLog(std::string_view a_LogString, std::string_view a_StackTrace, engine::LogType a_LogType);

    // The entry a message makes (Type and Log split from the tag), with Time and Stack as given.
    static DebugLogOutput MakeEntry(std::string_view a_LogString, std::string_view a_StackTrace, engine::LogType a_LogType,
                                    std::string time);
    // The entries of a JSON capture's text, tolerating a missing closing and an unfinished line.
    static std::vector<DebugLogOutput> ReadJsonCapture(std::string_view text);

    // Kept for callers of the older interface: captures are only ever removed by hand.
    void ClearLogFiles() {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Makes the capture directory and picks the new file's path.
    void setFilePath();
    void Open();
    void Close();
    bool WriteAt(const std::string& bytes, std::int64_t offset);

    std::string fileId_;
    EFileType fileType_;
    bool isPersistent_;
    std::filesystem::path filePath_;
    int logCount_ = 0;
    int fd_ = -1;
    std::int64_t fileSize_ = 0;
    EFileType openType_ = EFileType::TXT;
    engine::Debug::ListenerId listener_ = 0;
    std::string buffer_;
    std::int64_t stampSecond_ = 0;
    std::string stamp_;
};

}  // namespace Lumenfox::Utils
