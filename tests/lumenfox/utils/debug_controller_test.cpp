/*
 * Tests a component that writes log messages to a text or JSON file for as long as it is enabled.
 * A test adds the controller to an object, logs through CDebug or engine::Debug, and reads the
 * file back, often while the capture is still open. Enabling opens a new file and resets the
 * count, while disabling or destroying ends the capture. The JSON cases also cut writes short on
 * purpose to show that finished entries can still be read.
 */
#include "lumenfox/utils/debug_controller.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "lumenfox/utils/c_debug.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::Utils::CDebug;
using Lumenfox::Utils::DebugController;
using Lumenfox::Utils::EFileType;
using Lumenfox::Utils::ELogType;
using Entry = DebugController::DebugLogOutput;

// Reads in binary so that line breaks arrive exactly as written. A file that cannot be opened
// gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Captures go under the working directory: each test works in a fresh one.
class DebugControllerTest : public testsupport::WorldFixture {
protected:
    // The old directory is stored in the initialiser list, before the body switches to the
    // temporary one. Captures use paths relative to the working directory, so the switch has to
    // come before a controller is added.
    DebugControllerTest() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.Path()); }
    // Runs before the members are destroyed, so the temporary directory is no longer the working
    // directory when dir_ goes away.
    ~DebugControllerTest() override { std::filesystem::current_path(previous_); }

    // Capturing begins as part of AddComponent, so the file already exists when this returns. The
    // last setting, false here, is the one that keeps the object across scene loads.
    DebugController& Add(EFileType type, std::string id = "SampleScene") {
        auto& object = world().CreateGameObject("Logs");
        return object.AddComponent<DebugController>(DebugController::Settings{std::move(id), type, false});
    }

    testsupport::TempDir dir_{"zc_capture"};
    std::filesystem::path previous_;
};

TEST_F(DebugControllerTest, SplitsTheTagOrFallsBackToTheLevel) {
    // A tag counts when the message starts with a bracket and the first closing bracket is
    // followed by a space or the end of the text. Thus "[Network] a ] b" splits at the first
    // bracket, while "[Tag]no space" stays whole and takes its level as the type. Exceptions are
    // not split even when they look tagged.
    const struct {
        const char* message;
        engine::LogType level;
        const char* type;
        const char* log;
    } cases[] = {
        {"[Audio] muted", engine::LogType::Warning, "Audio", "muted"},
        {"[Network] a ] b", engine::LogType::Info, "Network", "a ] b"},
        {"[Logic]", engine::LogType::Info, "Logic", ""},
        {"[] empty tag", engine::LogType::Info, "", "empty tag"},
        {"plain line", engine::LogType::Info, "Info", "plain line"},
        {"[unclosed tag", engine::LogType::Error, "Error", "[unclosed tag"},
        {"[Tag]no space", engine::LogType::Warning, "Warning", "[Tag]no space"},
        {"", engine::LogType::Info, "Info", ""},
        {"[Audio] tagged exception", engine::LogType::Exception, "Exception", "[Audio] tagged exception"},
    };
    for (const auto& c : cases) {
        const Entry e = DebugController::MakeEntry(c.message, "stack", c.level, "T");
        EXPECT_EQ(e.Type, c.type) << c.message;
        EXPECT_EQ(e.Log, c.log) << c.message;
        EXPECT_EQ(e.Stack, "stack");
        EXPECT_EQ(e.Time, "T");
    }
}

TEST_F(DebugControllerTest, TextCaptureWritesFourLinesAnEntryWhileEnabled) {
    DebugController& capture = Add(EFileType::TXT);
    ASSERT_TRUE(capture.IsCapturing());
    const std::filesystem::path path = capture.filePath();
    EXPECT_EQ(path.parent_path(), std::filesystem::current_path() / "Assets" / "CDebugLogs");
    // The name is the file id, a four-digit year and five two-digit groups, separated by dots.
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(R"(SampleScene\.\d{4}(\.\d\d){5}\.txt)")))
        << path.filename();

    CDebug::LogWarning("muted", ELogType::Audio);
    // Messages that bypass CDebug are captured too; without a tag, the level Info becomes the
    // type.
    engine::Debug::Log("plain");
    EXPECT_EQ(capture.logCount(), 2);
    capture.enabled(false);
    engine::Debug::Log("after disable");

    const std::string text = ReadAll(path);
    // The pattern has to match the whole file, so a line written after the capture was disabled
    // would fail the test. The time is 19 characters long.
    const std::regex shape(
        "Type: Audio\nTime: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\nLog: muted\nStack: \n"
        "Type: Info\nTime: [-: 0-9]{19}\nLog: plain\nStack: \n");
    EXPECT_TRUE(std::regex_match(text, shape)) << text;
    EXPECT_FALSE(capture.IsCapturing());
}

// A message with line breaks, a backslash or bytes that are not UTF-8 stays one line of one
// record, in valid UTF-8.
TEST_F(DebugControllerTest, TextCaptureKeepsEachFieldOnItsLine) {
    DebugController& capture = Add(EFileType::TXT);
    const std::filesystem::path path = capture.filePath();
    // The message imitates the record layout: written raw, its line breaks would start a second
    // Type line and a second Log line.
    CDebug::LogError("lost\nType: Forged\r\nLog: C:\\saves \xff\xc3(", ELogType::Network);
    capture.enabled(false);
    const std::string text = ReadAll(path);
    // Line breaks come out as a backslash and a letter, and a backslash is doubled so that the two
    // cannot be confused. The bytes ff and c3 each become U+FFFD: c3 opens a two-byte sequence,
    // but the parenthesis after it cannot continue one and is kept.
    const std::regex shape("Type: Network\nTime: [-: 0-9]{19}\nLog: lost\\\\nType: Forged\\\\r\\\\nLog: C:\\\\\\\\saves "
                           "\xef\xbf\xbd\xef\xbf\xbd\\(\nStack: \n");
    EXPECT_TRUE(std::regex_match(text, shape)) << text;
}

TEST_F(DebugControllerTest, JsonCaptureIsAValidArrayAfterEveryEntry) {
    DebugController& capture = Add(EFileType::JSON, "Run");
    const std::filesystem::path path = capture.filePath();
    EXPECT_EQ(path.extension(), ".json");
    // A capture with no entries is already a complete, empty array.
    EXPECT_EQ(nlohmann::json::parse(ReadAll(path)), nlohmann::json::array());

    CDebug::Log("first", ELogType::Logic);
    std::string text = ReadAll(path);
    // The first entry has no separator before it; later ones have ",\n".
    EXPECT_EQ(text.find(",\n"), std::string::npos);
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(text.rfind("[\n{\"Type\":\"Logic\",\"Time\":\"", 0), 0u) << text;

    // The quotes and the line break must be escaped for the entry to stay on one line of valid
    // JSON.
    CDebug::LogError("second \"quoted\"\nline", ELogType::Network);
    engine::Debug::LogException(std::logic_error("third"));
    text = ReadAll(path);
    const auto json = nlohmann::json::parse(text);
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[1]["Type"], "Network");
    EXPECT_EQ(json[1]["Log"], "second \"quoted\"\nline");
    EXPECT_EQ(json[2]["Type"], "Exception");
    EXPECT_EQ(json[2]["Log"], "std::logic_error: third");
    // Members in the entry's order, one entry a line.
    EXPECT_LT(text.find("\"Type\""), text.find("\"Time\""));
    EXPECT_LT(text.find("\"Time\""), text.find("\"Log\""));
    EXPECT_LT(text.find("\"Log\""), text.find("\"Stack\""));
    // Three entries give four line breaks: one after the opening bracket, two between entries and
    // one before the closing bracket.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(DebugController::ReadJsonCapture(text).size(), 3u);
}

TEST_F(DebugControllerTest, ACrashDuringAnyWriteKeepsEveryCompleteLine) {
    DebugController& capture = Add(EFileType::JSON);
    // Keeps the file's content after each entry, starting with the empty array, so that
    // neighbouring states show what one write changed.
    std::vector<std::string> states = {ReadAll(capture.filePath())};
    for (int i = 0; i < 4; ++i) {
        CDebug::Log("entry " + std::to_string(i), ELogType::System);
        states.push_back(ReadAll(capture.filePath()));
    }
    const auto full = DebugController::ReadJsonCapture(states.back());
    ASSERT_EQ(full.size(), 4u);
    // Each entry is one write over the old closing; a crash leaves the old file with any prefix of
    // that write laid over it (the file is never cut short, so an old "]" may outlive the write).
    for (std::size_t step = 1; step < states.size(); ++step) {
        const std::string& before = states[step - 1];
        const std::string& after = states[step];
        // A write begins where the old closing stood: one byte, the bracket, in the empty array,
        // and two, a line break and the bracket, afterwards.
        const std::size_t offset = before.size() - (step == 1 ? 1 : 2);
        // The bytes before that offset must be untouched, otherwise a broken write could damage
        // earlier entries.
        ASSERT_EQ(after.compare(0, offset, before, 0, offset), 0);
        const std::string written = after.substr(offset);
        const std::string line = nlohmann::ordered_json(full[step - 1]).dump();
        // Tries every cut, from nothing written to the full write.
        for (std::size_t n = 0; n <= written.size(); ++n) {
            std::string crashed = before;
            // Overlays the first n bytes without shortening the file. With n = 1 on a later entry,
            // the comma replaces the old line break and the old bracket still follows it.
            crashed.replace(offset, std::min(n, crashed.size() - offset), written.substr(0, n));
            const auto read = DebugController::ReadJsonCapture(crashed);
            // The new entry counts as soon as its whole line is in the file, even if the closing
            // after it is missing.
            const std::size_t expected = step - 1 + (crashed.find(line) != std::string::npos ? 1 : 0);
            ASSERT_EQ(read.size(), expected) << "entry " << step << ", " << n << " bytes written: " << crashed;
            for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], full[i]);
        }
    }
}

TEST_F(DebugControllerTest, IllFormedUtf8IsWrittenAsReplacementsAndTheCaptureGoesOn) {
    DebugController& capture = Add(EFileType::JSON);
    // By default nlohmann's dump() throws on ill-formed UTF-8, so the bytes have to be replaced
    // for the entry to be written. Two bad bytes give two replacement characters, and the next
    // message must still arrive.
    engine::Debug::Log("bad \xff\xfe byte");
    engine::Debug::Log("next");
    const auto json = nlohmann::json::parse(ReadAll(capture.filePath()));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["Log"], "bad \xEF\xBF\xBD\xEF\xBF\xBD byte");
    EXPECT_EQ(json[1]["Log"], "next");
}

TEST_F(DebugControllerTest, EachEnableStartsANewFileAndDestroyCloses) {
    DebugController& capture = Add(EFileType::JSON);
    const std::filesystem::path first = capture.filePath();
    CDebug::Log("one");
    // Disabling and enabling in quick succession normally falls within one second, which is what
    // makes the two names clash.
    capture.enabled(false);
    capture.enabled(true);
    // Within the same second the name repeats: the new capture takes a numbered name instead.
    const std::filesystem::path second = capture.filePath();
    EXPECT_NE(first, second);
    EXPECT_EQ(capture.logCount(), 0);
    CDebug::Log("two");
    world().Destroy(capture.gameObject());
    // Runs a frame after the destroy call, so that the message below is logged once the controller
    // is gone.
    Step();
    engine::Debug::Log("after destroy");
    // The first file still holds its one entry: the second capture neither reused nor extended it.
    EXPECT_EQ(DebugController::ReadJsonCapture(ReadAll(first)).size(), 1u);
    const auto entries = DebugController::ReadJsonCapture(ReadAll(second));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Log, "two");
}

TEST_F(DebugControllerTest, RefusesFileIdsThatLeaveTheCaptureDirectory) {
    // The id becomes part of a file name, so separators of both kinds, the two dot names and an
    // empty id are refused.
    for (const char* bad : {"../escape", "a/b", "/abs", "..", ".", "", "back\\slash"}) {
        EXPECT_THROW(DebugController(DebugController::Settings{bad, EFileType::TXT, false}), std::invalid_argument) << bad;
    }
    DebugController& capture = Add(EFileType::TXT);
    EXPECT_THROW(capture.fileId("../x"), std::invalid_argument);
    // A refused id leaves the previous one in place.
    EXPECT_EQ(capture.fileId(), "SampleScene");
    // Dots and spaces inside an id are fine. The file opened by the next enable uses the new id.
    capture.fileId("Level 2.final");
    capture.enabled(false);
    capture.enabled(true);
    EXPECT_EQ(capture.filePath().filename().string().rfind("Level 2.final.", 0), 0u);
}

TEST_F(DebugControllerTest, APersistentControllerSurvivesASceneLoad) {
    // The scene loads nothing, so whatever remains afterwards was kept from before.
    world().scenes().Register("Next", [](engine::World&) {});
    auto& object = world().CreateGameObject("Logs");
    object.AddComponent<DebugController>(DebugController::Settings{"Keep", EFileType::TXT, true});
    auto& other = world().CreateGameObject("Gone");
    // A Ref turns false once its object is destroyed, which makes it usable after the load, where
    // a plain reference to the second object would dangle.
    engine::Ref<engine::GameObject> kept(&object), gone(&other);
    world().scenes().LoadSceneNow("Next");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone);
}

TEST_F(DebugControllerTest, FileExtensionAndHonestFailure) {
    EXPECT_EQ(DebugController::getFileExtension(EFileType::JSON), ".json");
    EXPECT_EQ(DebugController::getFileExtension(EFileType::TXT), ".txt");
    // A value outside the enum falls back to the text extension.
    EXPECT_EQ(DebugController::getFileExtension(static_cast<EFileType>(7)), ".txt");

    // A capture directory that cannot be made is reported, and nothing is captured.
    std::ofstream(dir_ / "Assets") << "a file where the directory should be";
    // Captures go to Assets/CDebugLogs, and a regular file named Assets stops that directory from
    // being made. Adding the controller still succeeds; the failure shows in IsCapturing() and in
    // the error log.
    DebugController& capture = Add(EFileType::TXT);
    EXPECT_FALSE(capture.IsCapturing());
    // Must stop the test when no error was logged, because back() on an empty list is undefined.
    ASSERT_FALSE(Messages(engine::LogType::Error).empty());
    EXPECT_NE(Messages(engine::LogType::Error).back().find("no capture directory"), std::string::npos);
}

}  // namespace
