// The zephyrcraft tools run as a user runs them: a real process on real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/process_runner.hpp"

namespace {

namespace fs = std::filesystem;

using Result = testsupport::ProcessRunner::Result;

// Runs the tool with exactly these arguments and collects its output.
Result RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), ZC_APP_BINARY);
    return testsupport::ProcessRunner::Run(std::move(args));
}

class Tools : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("zc_cli_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(Tools, TuningCheckPrintsTheTwelveValuesOfTheShippedTable) {
    Result r = RunTool({"tuning", "check", std::string(ZC_SOURCE_DIR) + "/assets/TuningValues.csv"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    int lines = 0;
    for (char c : r.out) lines += c == '\n';
    EXPECT_EQ(lines, 12) << r.out;
    EXPECT_NE(r.out.find("ANGLE_UPDATE_VALUE=0.2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("MULTIPLIER_VALUE=3\n"), std::string::npos) << r.out;
}

TEST_F(Tools, TuningCheckReportsABrokenTableAndExitsOne) {
    Result r = RunTool({"tuning", "check", Write("t.csv", "Name,Value\na,1\n")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("VALUE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stay zero"), std::string::npos) << r.out;
}

TEST_F(Tools, CsvShowPrintsHeaderRowsAndColumnsInTheReadersOrder) {
    Result r = RunTool({"csv", "show", Write("t.csv", "b,a\n1,\"x,y\"\n,2\n3\n")});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto json = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(json["header"].dump(), R"(["b","a"])");
    EXPECT_EQ(json["rows"].dump(), R"([{"b":"1","a":"x,y"},{"b":"3","a":null}])");
    EXPECT_EQ(json["columns"].dump(), R"([{"b":["1","","3"]},{"a":["x,y","2",null]}])");

    Result summary = RunTool({"csv", "show", "--summary", Write("t.csv", "b,a\n1,2\n")});
    EXPECT_EQ(summary.exitCode, 0);
    EXPECT_NE(summary.out.find("rows: 1"), std::string::npos) << summary.out;
}

TEST_F(Tools, CsvShowFailsWithTheReadersMessage) {
    Result missing = RunTool({"csv", "show", Path("absent.csv")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("No CSV found at "), std::string::npos) << missing.out;
    Result empty = RunTool({"csv", "show", Write("e.csv", "")});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.out.find("CSV is Empty"), std::string::npos) << empty.out;
}

TEST_F(Tools, PrefsSetGetAndListWorkOnASaveFile) {
    const std::string save = Path("save.db");
    const std::string awkward = "it's \"quoted\"; `x` $(y) ' OR 1=1 --";
    EXPECT_EQ(RunTool({"prefs", "set", "Zephyrcraft_v1.0.0_7Total_Coin", "250", "--type", "int", "--save", save}).exitCode, 0);
    EXPECT_EQ(RunTool({"prefs", "set", "Zephyrcraft_v1.0.0_7Launch_Angle", "12.5", "--type", "float", "--save", save}).exitCode, 0);
    EXPECT_EQ(RunTool({"prefs", "set", awkward, awkward, "--save", save}).exitCode, 0);
    EXPECT_EQ(RunTool({"prefs", "get", "Zephyrcraft_v1.0.0_7Total_Coin", "--save", save}).out, "250\n");
    EXPECT_EQ(RunTool({"prefs", "--save", save, "get", awkward}).out, awkward + "\n");
    Result list = RunTool({"prefs", "list", "--save", save});
    EXPECT_EQ(list.out, "Zephyrcraft_v1.0.0_7Launch_Angle\tfloat\t12.5\nZephyrcraft_v1.0.0_7Total_Coin\tint\t250\n" +
                            awkward + "\ttext\t" + awkward + "\n");
    EXPECT_EQ(RunTool({"prefs", "set", "k", "notanumber", "--type", "int", "--save", save}).exitCode, 1);
    EXPECT_EQ(RunTool({"prefs", "get", "absent", "--save", save}).exitCode, 1);
}

TEST_F(Tools, PrefsRefusesAForeignFileAndLeavesItAlone) {
    std::string path = Write("notes.db", "these are someone's notes, not a save\n");
    Result r = RunTool({"prefs", "list", "--save", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("notes.db"), std::string::npos) << r.out;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "these are someone's notes, not a save\n");
}

TEST_F(Tools, PlayRunsHeadlessAndSaysWhatItStarted) {
    Result r = RunTool({"play", "--headless", "--frames", "30", "--save", Path("save.db")});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("30 frames"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("not built yet"), std::string::npos) << r.out;
}

TEST_F(Tools, EveryCommandAnswersHelp) {
    const std::vector<std::vector<std::string>> commands = {
        {"--help"}, {"play", "--help"}, {"tuning", "check", "--help"}, {"csv", "show", "--help"}, {"prefs", "--help"},
        {"prefs", "set", "--help"}};
    for (const auto& command : commands) {
        Result r = RunTool(command);
        EXPECT_EQ(r.exitCode, 0) << command.front();
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << r.out;
    }
}

}  // namespace
