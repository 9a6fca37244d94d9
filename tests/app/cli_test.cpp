// The zephyrcraft tools run as a user runs them: a real process on real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/preferences.hpp"
#include "tests/support/process_runner.hpp"

namespace {

namespace fs = std::filesystem;

using Result = testsupport::ProcessRunner::Result;

// Runs the tool with exactly these arguments and collects its output.
Result RunTool(std::vector<std::string> args) {
    // The arguments are taken by value, so putting the program's path in front changes this copy
    // and not the caller's list. The path has to come first because the runner receives the whole
    // command line as one vector.
    args.insert(args.begin(), ZC_APP_BINARY);
    return testsupport::ProcessRunner::Run(std::move(args));
}

// Fixture that gives each test a folder of its own, made before the body runs and deleted with its
// contents afterwards. Inputs are created with Write. Path only names a file inside the folder,
// which suits saves the tool should create itself and files that must be absent.
class Tools : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time apart, and the test name keeps
    // the tests of one process apart. current_test_info() is null outside a running test, so this
    // initialiser relies on gtest constructing the fixture for a test.
    fs::path dir = fs::temp_directory_path() / ("zc_cli_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a tool can open the file. Writing to a name again truncates it, which is why
        // loops can reuse "t.csv". Binary mode keeps the line feeds and odd bytes exactly as
        // given.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(Tools, TuningCheckPrintsTheTwelveValuesOfTheShippedTableWithTheirLabels) {
    Result r = RunTool({"tuning", "check", std::string(ZC_SOURCE_DIR) + "/assets/TuningValues.csv"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    int lines = 0;
    // Each line feed adds one, so the count is of complete output lines. Any extra line, such as a
    // warning, would push it past 12 and fail the test.
    for (char c : r.out) lines += c == '\n';
    EXPECT_EQ(lines, 12) << r.out;
    EXPECT_NE(r.out.find("ANGLE_UPDATE_VALUE=0.2\tline 2 \"LAUNCH_UPDATE_VALUE (degrees per ramp upgrade)\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("MULTIPLIER_VALUE=3\tline 10 \"MULTIPLIER_VALUE (rewarded video multiplier)\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
}

// A tuning table under a LABEL,VALUE header: each line's label (the field's own name unless
// changed) and value.
std::string TuningTable(std::vector<std::pair<std::string, std::string>> changes = {}) {
    std::vector<std::pair<std::string, std::string>> lines = {
        {"LAUNCH_UPDATE_VALUE", "0.2"},         {"JETPACK_UPDATE_VALUE (seconds)", "0.05"},
        {"BONUS_UPDATE_VALUE (coins)", "0.5"},  {"LAUNCH_UPDATE_COIN_VALUE", "45"},
        {"JETPACK_UPDATE_COIN_VALUE", "50"},    {"BONUS_UPDATE_COIN_VALUE", "60"},
        {"OFFLINE_BONUS_VALUE", "100"},         {"OFFLINE_BONUS_INTERVAL_IN_MIN", "30"},
        {"MULTIPLIER_VALUE", "3"},              {"DISTANCE_PER_GEAR_COLLECTION", "500"},
        {"FREQUENCY_OF_INTERSITITIAL_ADS", "3"}, {"FREQUENCY_OF_UPGRADE_BY_ADS", "3"}};
    // Changes are matched to lines by index, not by label, so a test pads with {} to reach the
    // entry it wants. Entries past the twelfth are ignored, and the table always keeps its twelve
    // lines.
    for (std::size_t k = 0; k < changes.size() && k < lines.size(); ++k) {
        // An empty label means "keep the default line", so a change cannot produce a truly empty
        // label. The test of a missing label passes a single space instead.
        if (!changes[k].first.empty()) lines[k] = changes[k];
    }
    std::string text = "LABEL,VALUE\n";
    // Nothing is quoted here, so a label or value holding a comma would split into more cells.
    // Every line ends in a line feed, including the last, and tests of a missing one remove it
    // with pop_back().
    for (const auto& [label, value] : lines) text += label + "," + value + "\n";
    return text;
}

TEST_F(Tools, TuningCheckWarnsAboutSwappedLinesAndStillLoadsByPosition) {
    // The fuel and bonus lines traded places, labels and values together.
    Result r = RunTool({"tuning", "check", Write("t.csv", TuningTable({{}, {"BONUS_UPDATE_VALUE (coins)", "0.5"},
                                                                        {"JETPACK_UPDATE_VALUE (seconds)", "0.05"}}))});
    // A wrong label is only a warning: the table still loads, so the exit code stays 0.
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("warning: line 3: the label \"BONUS_UPDATE_VALUE (coins)\" is not JETPACK_UPDATE_VALUE "
                         "(that label belongs to line 4)"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("warning: line 4: the label \"JETPACK_UPDATE_VALUE (seconds)\" is not BONUS_UPDATE_VALUE"),
              std::string::npos)
        << r.out;
    // Loaded as the game loads it: the value in the fuel's place goes to the fuel.
    EXPECT_NE(r.out.find("JETPACK_UPDATE_VALUE=0.5\tline 3 \"BONUS_UPDATE_VALUE (coins)\"\n"), std::string::npos)
        << r.out;
    // A label in another case, or with a note after the name, is the expected one; an empty one is not.
    Result quiet = RunTool({"tuning", "check", Write("q.csv", TuningTable({{"launch_update_value:deg", "0.2"}}))});
    // The label differs from LAUNCH_UPDATE_VALUE in case and carries ":deg" after the name, so
    // this checks both tolerances at once. Besides exit 0, the output must be free of any warning.
    EXPECT_EQ(quiet.exitCode, 0) << quiet.out;
    EXPECT_EQ(quiet.out.find("warning"), std::string::npos) << quiet.out;
    Result unlabelled = RunTool({"tuning", "check", Write("u.csv", TuningTable({{" ", "0.2"}}))});
    EXPECT_NE(unlabelled.out.find("warning: line 2: no label; the game reads this line as LAUNCH_UPDATE_VALUE"),
              std::string::npos)
        << unlabelled.out;
    // A longer name that only begins with the expected one is another name.
    Result longer = RunTool({"tuning", "check", Write("l.csv", TuningTable({{"LAUNCH_UPDATE_VALUE_OLD", "0.2"}}))});
    // Here the name is followed by "_OLD", which continues the identifier, whereas ":deg" or "
    // (coins)" ends it. A plain prefix comparison would accept all three and miss this case.
    EXPECT_NE(longer.out.find("warning: line 2:"), std::string::npos) << longer.out;
}

// Two ways for a value to fail: the wrong form, as "4.5" in a field for whole numbers, and the
// wrong size, as 1e39, which is a valid decimal but above the largest float, about 3.4e38. Both
// must be reported with line, label, field and expected kind.
TEST_F(Tools, TuningCheckNamesTheLineAndLabelOfAValueThatDoesNotParse) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> changes;
        std::string expected;
    };
    const Case cases[] = {
        {{{}, {}, {}, {"LAUNCH_UPDATE_COIN_VALUE (ramp price step)", "4.5"}},
         "line 5 \"LAUNCH_UPDATE_COIN_VALUE (ramp price step)\" (LAUNCH_UPDATE_COIN_VALUE, a whole number): "
         "Input string was not in a correct format: \"4.5\""},
        {{{}, {"JETPACK_UPDATE_VALUE", "1e39"}},
         "line 3 \"JETPACK_UPDATE_VALUE\" (JETPACK_UPDATE_VALUE, a decimal number): Value was either too large"},
    };
    for (const Case& c : cases) {
        Result r = RunTool({"tuning", "check", Write("t.csv", TuningTable(c.changes))});
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
        // Checked for each case: besides naming the bad cell, the output has to tell the user what
        // a failed load means for the values.
        EXPECT_NE(r.out.find("stay zero"), std::string::npos) << r.out;
    }
}

TEST_F(Tools, TuningCheckWarnsOnNegativeValuesAndRefusesAZeroInterval) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> changes;
        int exitCode;
        std::string expected;
    };
    const Case cases[] = {
        {{{}, {}, {}, {"LAUNCH_UPDATE_COIN_VALUE (ramp price step)", "-45000"}},
         0,
         "warning: line 5 \"LAUNCH_UPDATE_COIN_VALUE (ramp price step)\": LAUNCH_UPDATE_COIN_VALUE is -45000, a "
         "negative price step"},
        {{{}, {}, {}, {}, {}, {}, {}, {"OFFLINE_BONUS_INTERVAL_IN_MIN", "-30"}}, 0,
         "warning: line 9 \"OFFLINE_BONUS_INTERVAL_IN_MIN\": OFFLINE_BONUS_INTERVAL_IN_MIN is -30, a negative interval"},
        {{{}, {}, {}, {}, {}, {}, {}, {}, {"MULTIPLIER_VALUE", "-2"}}, 0,
         "warning: line 10 \"MULTIPLIER_VALUE\": MULTIPLIER_VALUE is -2, a negative multiplier"},
        {{{}, {}, {}, {}, {}, {}, {}, {}, {}, {"DISTANCE_PER_GEAR_COLLECTION", "-1"}}, 0,
         "warning: line 11 \"DISTANCE_PER_GEAR_COLLECTION\": DISTANCE_PER_GEAR_COLLECTION is -1, a negative distance"},
        {{{}, {}, {}, {}, {}, {}, {}, {"OFFLINE_BONUS_INTERVAL_IN_MIN", "0"}}, 1,
         "tuning check: line 9 \"OFFLINE_BONUS_INTERVAL_IN_MIN\": OFFLINE_BONUS_INTERVAL_IN_MIN is 0: the offline "
         "bonus divides the minutes away by it\ntuning check: the game refuses this table"},
    };
    for (const Case& c : cases) {
        Result r = RunTool({"tuning", "check", Write("t.csv", TuningTable(c.changes))});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    }
    // A zero price step is a flat price, not an error.
    Result flat = RunTool({"tuning", "check", Write("f.csv", TuningTable({{}, {}, {}, {"LAUNCH_UPDATE_COIN_VALUE", "0"}}))});
    EXPECT_EQ(flat.exitCode, 0) << flat.out;
    EXPECT_EQ(flat.out.find("warning"), std::string::npos) << flat.out;
}

TEST_F(Tools, TuningCheckSaysAMissingFinalLineFeedLosesTheLastLine) {
    std::string table = TuningTable();
    table.pop_back();
    Result r = RunTool({"tuning", "check", Write("t.csv", table)});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // No quoted label stands between the line number and the field name here, unlike the messages
    // for values that do not parse: the line was not read, so there is no label to quote.
    EXPECT_NE(r.out.find("line 13 (FREQUENCY_OF_UPGRADE_BY_ADS, a decimal number): "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the file's last line has no line feed at its end"), std::string::npos) << r.out;
}

// The game refuses at start-up, naming the file and line, what `tuning check` refuses: an asset
// folder of its own holds only the tuning table, found before the shipped one.
TEST_F(Tools, TheGameRefusesATuningTableItCannotUseNamingTheFileAndLine) {
    std::string noFinalLineFeed = TuningTable();
    noFinalLineFeed.pop_back();
    const std::pair<std::string, std::string> cases[] = {
        {TuningTable({{}, {}, {}, {"LAUNCH_UPDATE_COIN_VALUE", "lots"}}),
         "TuningValues.csv: line 5 \"LAUNCH_UPDATE_COIN_VALUE\" (LAUNCH_UPDATE_COIN_VALUE, a whole number): "},
        {noFinalLineFeed, "TuningValues.csv: line 13 (FREQUENCY_OF_UPGRADE_BY_ADS, a decimal number): "},
        {TuningTable({{}, {}, {}, {}, {}, {}, {}, {"OFFLINE_BONUS_INTERVAL_IN_MIN", "0"}}),
         "TuningValues.csv: line 9 \"OFFLINE_BONUS_INTERVAL_IN_MIN\": OFFLINE_BONUS_INTERVAL_IN_MIN is 0"},
    };
    fs::create_directories(dir / "assets");
    for (const auto& [table, expected] : cases) {
        // Each pass overwrites the same file, and the temporary stream closes it before the game
        // starts. Truncating matters because the tables differ in length, and leftovers of a
        // longer one would change the case under test.
        std::ofstream(dir / "assets" / "TuningValues.csv", std::ios::binary | std::ios::trunc) << table;
        // Run is called directly rather than through RunTool because the game needs an environment
        // variable pointing it at this folder. One headless frame is enough, since the refusal has
        // to come at start-up.
        Result r = testsupport::ProcessRunner::Run(
            {ZC_APP_BINARY, "play", "--headless", "--frames", "1", "--save", Path("save.db")},
            {"ZEPHYRCRAFT_ASSETS=" + (dir / "assets").string()});
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find("play: " + (dir / "assets" / "TuningValues.csv").string()), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    }
    // A table it can use plays.
    std::ofstream(dir / "assets" / "TuningValues.csv", std::ios::binary | std::ios::trunc) << TuningTable();
    // Control run: the command and environment are the same as above and only the table differs.
    // It shows that the refusals came from the table and not from an asset folder holding nothing
    // else.
    Result good = testsupport::ProcessRunner::Run(
        {ZC_APP_BINARY, "play", "--headless", "--frames", "1", "--save", Path("save.db")},
        {"ZEPHYRCRAFT_ASSETS=" + (dir / "assets").string()});
    EXPECT_EQ(good.exitCode, 0) << good.out;
}

TEST_F(Tools, TuningCheckReportsABrokenTableAndExitsOne) {
    Result r = RunTool({"tuning", "check", Write("t.csv", "Name,Value\na,1\n")});
    EXPECT_EQ(r.exitCode, 1);
    // The file spells its header "Value", so finding "VALUE" in capitals means the tool named what
    // it wanted and did not merely echo the header.
    EXPECT_NE(r.out.find("VALUE"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stay zero"), std::string::npos) << r.out;
}

TEST_F(Tools, TuningCheckSaysWhenTheFileIsNoTableAtAll) {
    // The length is passed because the literal contains NUL bytes. Built from a plain C string it
    // would end after the first 8 bytes, losing the NULs and the IHDR text. A valid header line
    // follows the 16 bytes, so readable text later in the file must not make it pass as a table.
    const std::string binary = Write("picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "LABEL,VALUE\n");
    // A good table with a 2 MB note after its last line: past the bound the game sets, refused unread.
    const std::string huge = Write("huge.csv", TuningTable() + std::string(2 * 1024 * 1024, 'n') + ",0\n");
    // The huge file's size is taken from the disk, so the expectation holds if the default table
    // changes. The note alone is 2097152 bytes, twice the 1048576 allowed, and the rows before it
    // are valid, which leaves size as the only ground for refusal.
    const std::pair<std::string, std::string> cases[] = {
        {huge, huge + ": the file is " + std::to_string(fs::file_size(huge)) + " bytes, more than the 1048576"},
        {dir.string(), dir.string() + " is a directory, not a tuning table"},
        {binary, binary + " is a binary file, not a comma-separated tuning table"},
        {Path("absent.csv"), "there is no file " + Path("absent.csv")},
    };
    for (const auto& [file, expected] : cases) {
        Result r = RunTool({"tuning", "check", file});
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    }
}

TEST_F(Tools, CsvShowPrintsHeaderRowsAndColumnsInTheReadersOrder) {
    Result r = RunTool({"csv", "show", Write("t.csv", "b,a\n1,\"x,y\"\n,2\n3\n")});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The ordered variant keeps object keys as they were printed. The default nlohmann::json sorts
    // them, which would put "a" before "b" and hide a mistake in column order.
    auto json = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(json["header"].dump(), R"(["b","a"])");
    // The line ",2" has an empty first cell and is left out of the rows, yet its cells still
    // appear in the columns below. The line "3" has no second cell, so "a" is null there, which is
    // distinct from the empty string of a cell that is present but blank.
    EXPECT_EQ(json["rows"].dump(), R"([{"b":"1","a":"x,y"},{"b":"3","a":null}])");
    EXPECT_EQ(json["columns"].dump(), R"([{"b":["1","","3"]},{"a":["x,y","2",null]}])");

    Result summary = RunTool({"csv", "show", "--summary", Write("t.csv", "b,a\n1,2\n")});
    EXPECT_EQ(summary.exitCode, 0);
    // The summary runs on a new, smaller table written over the first one: one line after the
    // header, hence one row.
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
    // Quotes, a backtick, $(y), a semicolon and SQL text, used as both key and value. The string
    // must come back byte for byte, which fails if any layer pastes it into a command or a
    // statement instead of passing it as data.
    const std::string awkward = "it's \"quoted\"; `x` $(y) ' OR 1=1 --";
    EXPECT_EQ(RunTool({"prefs", "set", "Zephyrcraft_v1.0.0_7Total_Coin", "250", "--type", "int", "--save", save}).exitCode, 0);
    EXPECT_EQ(RunTool({"prefs", "set", "Zephyrcraft_v1.0.0_7Launch_Angle", "12.5", "--type", "float", "--save", save}).exitCode, 0);
    EXPECT_EQ(RunTool({"prefs", "set", awkward, awkward, "--save", save}).exitCode, 0);
    EXPECT_EQ(RunTool({"prefs", "get", "Zephyrcraft_v1.0.0_7Total_Coin", "--save", save}).out, "250\n");
    // Here --save stands before the subcommand, where the other calls put it last. Both places
    // must reach the same save.
    EXPECT_EQ(RunTool({"prefs", "--save", save, "get", awkward}).out, awkward + "\n");
    Result list = RunTool({"prefs", "list", "--save", save});
    // The list comes out by key and not in the order of storing: Launch_Angle precedes Total_Coin
    // although it was set later. The awkward key is last because lower-case "i" sorts after "Z" in
    // byte order. It was set without --type, so its type is text.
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
    // Reads the file back after the refusal. An exit code alone would not show whether opening it
    // as a save had written anything into it.
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "these are someone's notes, not a save\n");
}

TEST_F(Tools, PrefsSetSaysWhatItStoredAndTakesAValueStartingWithADash) {
    const std::string save = Path("save.db");
    const std::string coins = "Zephyrcraft_v1.0.0_7Total_Coin", angle = "Zephyrcraft_v1.0.0_7Launch_Angle",
                      sound = "Zephyrcraft_v1.0.0_7Is_Sound_On";
    Result r = RunTool({"prefs", "set", coins, "250", "--type", "int", "--save", save});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "prefs: stored " + coins + " = 250 (int) in " + save + "\n");
    r = RunTool({"prefs", "set", angle, "0.1", "--type", "float", "--save", save});
    // 0.1 has no exact binary form, and a float printed with too many digits would show as
    // 0.10000000149. The tool must print the short form that the user typed.
    EXPECT_EQ(r.out, "prefs: stored " + angle + " = 0.1 (float) in " + save + "\n");
    // A negative number is taken as it is; any other value starting with '-' goes after "--".
    EXPECT_EQ(RunTool({"prefs", "set", coins, "-5", "--type", "int", "--save", save}).exitCode, 0);
    // Options stand before the key here because "--" ends option parsing, and anything after it is
    // taken as a plain argument.
    r = RunTool({"prefs", "set", "--save", save, sound, "--", "-dash-"});
    EXPECT_EQ(r.out, "prefs: stored " + sound + " = -dash- (text) in " + save + "\n");
    EXPECT_EQ(RunTool({"prefs", "get", coins, "--save", save}).out, "-5\n");

    Result help = RunTool({"prefs", "set", "--help"});
    EXPECT_NE(help.out.find("goes after --"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("default: the type the key has; text for a new key"), std::string::npos) << help.out;
}

// Without --type a key keeps its type: text in an int key reads as 0 coins in the game.
TEST_F(Tools, PrefsSetKeepsTheTypeAKeyHasAndWarnsAboutAKeyTheGameNeverReads) {
    const std::string save = Path("save.db");
    const std::string coins = "Zephyrcraft_v1.0.0_7Total_Coin", angle = "Zephyrcraft_v1.0.0_7Launch_Angle";
    ASSERT_EQ(RunTool({"prefs", "set", coins, "250", "--type", "int", "--save", save}).exitCode, 0);
    ASSERT_EQ(RunTool({"prefs", "set", angle, "12.5", "--type", "float", "--save", save}).exitCode, 0);
    Result r = RunTool({"prefs", "set", coins, "5000", "--save", save});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "prefs: stored " + coins + " = 5000 (int) in " + save + "\n");
    r = RunTool({"prefs", "set", angle, "20", "--save", save});
    EXPECT_EQ(r.out, "prefs: stored " + angle + " = 20 (float) in " + save + "\n");
    // A value that is not of the key's type is refused and the key keeps its value.
    r = RunTool({"prefs", "set", coins, "lots", "--save", save});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find(coins + " holds an int, and \"lots\" is not one"), std::string::npos) << r.out;
    EXPECT_EQ(RunTool({"prefs", "get", coins, "--save", save}).out, "5000\n");
    // --type still decides.
    EXPECT_EQ(RunTool({"prefs", "set", coins, "lots", "--type", "text", "--save", save}).exitCode, 0);
    EXPECT_EQ(RunTool({"prefs", "get", coins, "--save", save}).out, "lots\n");

    // A misspelt key is stored, with a warning naming the key the game reads.
    r = RunTool({"prefs", "set", "Zephyrcraft_v1.0.0_7Total_Coins", "7", "--save", save});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("prefs: warning: the game never reads \"Zephyrcraft_v1.0.0_7Total_Coins\"; the closest key "
                         "it reads is \"" + coins + "\""),
              std::string::npos)
        << r.out;
    EXPECT_EQ(RunTool({"prefs", "set", coins, "1", "--type", "int", "--save", save}).out.find("warning"),
              std::string::npos);
}

// An empty --save would be the player's own save: every command that takes one refuses it and
// touches no save.
TEST_F(Tools, AnEmptySavePathIsRefused) {
    const std::vector<std::vector<std::string>> commands = {
        {"play", "--headless", "--frames", "1", "--save", ""},
        {"prefs", "list", "--save", ""},
        {"prefs", "--save", "", "set", "k", "v"},
        {"analytics", "summary", "--save", ""},
        {"message", "send", "--save", "", "--from", "Ops", "hi"},
    };
    // Points the home and XDG folders into the test's own folder. If a command fell back to a
    // default save, it would land here, where the check below can see it, and not in the home of
    // whoever runs the tests.
    const std::vector<std::string> home = {"HOME=" + dir.string(), "XDG_DATA_HOME=" + (dir / "data").string(),
                                           "XDG_STATE_HOME=" + (dir / "state").string()};
    for (std::vector<std::string> args : commands) {
        // The loop copies each command because this insertion changes it. Afterwards the command's
        // name is at index 1, which is what the failure messages print.
        args.insert(args.begin(), ZC_APP_BINARY);
        Result r = testsupport::ProcessRunner::Run(args, home);
        EXPECT_NE(r.exitCode, 0) << args[1] << ": " << r.out;
        EXPECT_NE(r.out.find("--save: an empty path is no save file"), std::string::npos) << args[1] << ": " << r.out;
        EXPECT_FALSE(fs::exists(dir / "data" / "zephyrcraft")) << args[1];
    }
}

// Numbers on the command line are refused in words, not as a range of 310 digits, and a seed is
// never wrapped.
TEST_F(Tools, NumbersOnTheCommandLineAreRefusedInWords) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"play", "--headless", "--frames", "0"}, "--frames: must be a whole number of at least 1, not 0"},
        {{"play", "--headless", "--frames", "abc"}, "--frames: \"abc\" is not a number"},
        {{"play", "--headless", "--frames", "1.5"}, "--frames: must be a whole number of at least 1, not 1.5"},
        {{"play", "--headless", "--frames", "99999999999"}, "--frames: must be a whole number from 1 to 2147483647"},
        {{"play", "--headless", "--bot", "--runs", "-2"}, "--runs: must be a whole number of at least 1, not -2"},
        {{"play", "--headless", "--seed", "-1"}, "--seed: must be a whole number from 0 to 18446744073709551615, not -1"},
        {{"play", "--headless", "--seed", "99999999999999999999"}, "--seed: must be a whole number from 0 to "},
        {{"play", "--headless", "--seed", "x1"}, "--seed: \"x1\" is not a number"},
        {{"balance", "--seed", "-1"}, "--seed: must be a whole number from 0 to "},
        {{"balance", "--players", "0"}, "--players: must be a whole number of at least 1, not 0"},
        {{"demo", "physics", "--headless", "--frames", "0"}, "--frames: must be a whole number of at least 1"},
    };
    // The pair is copied, not bound by reference, because the array is const and the next lines
    // edit the arguments.
    for (auto [args, expected] : cases) {
        args.insert(args.end(), {"--save", Path("save.db")});
        // Takes the two arguments just added off again for balance and demo, which are run here
        // without a save. The other cases keep them, so a play that got past its arguments would
        // leave save.db behind.
        if (args[0] == "balance" || args[0] == "demo") args.resize(args.size() - 2);
        Result r = RunTool(args);
        EXPECT_NE(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
        // 1797 are the leading digits of the largest double, about 1.797e308. Finding them would
        // mean that the message spelled out the limits of a double as the allowed range.
        EXPECT_EQ(r.out.find("1797"), std::string::npos) << r.out;
    }
    // None of the refused commands may have created the save, so the numbers have to be rejected
    // before the file is opened.
    EXPECT_FALSE(fs::exists(dir / "save.db"));
    // The largest seed is a seed.
    Result big = RunTool({"play", "--headless", "--frames", "1", "--seed", "18446744073709551615", "--save", Path("s.db")});
    EXPECT_EQ(big.exitCode, 0) << big.out;
}

// A write that fails (a full disk) is exit 1 with the reason, whether the report or stdout.
TEST_F(Tools, WritesThatFailExitOneWithTheReason) {
    // Linux provides this device, and every write to it fails with "No space left on device". It
    // stands for a full disk without filling one, and systems that lack it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string save = Path("save.db");
    Result report = RunTool({"play", "--headless", "--save", save, "--bot", "--seed", "1", "--report", "/dev/full"});
    EXPECT_EQ(report.exitCode, 1) << report.out;
    EXPECT_NE(report.out.find("play: the report /dev/full could not be written: No space left on device"),
              std::string::npos)
        << report.out;
    // Puts a known entry into the save so that `prefs list` has a line to print. With no output at
    // all there would be no write that could fail.
    ASSERT_EQ(RunTool({"prefs", "set", "Zephyrcraft_v1.0.0_7Total_Coin", "5", "--type", "int", "--save", save}).exitCode, 0);
    const std::vector<std::vector<std::string>> commands = {
        {"play", "--headless", "--save", save, "--bot", "--seed", "1"},
        {"prefs", "list", "--save", save},
        {"analytics", "summary", "--save", save},
        {"tuning", "check", std::string(ZC_SOURCE_DIR) + "/assets/TuningValues.csv"},
    };
    for (const std::vector<std::string>& args : commands) {
        // The shell is needed only for the redirection. Arguments are wrapped in single quotes,
        // which works as long as none of them contains one. With exec the tool replaces the shell,
        // so the exit code is the tool's own.
        std::string line = "exec '" + std::string(ZC_APP_BINARY) + "'";
        for (const std::string& arg : args) line += " '" + arg + "'";
        Result r = testsupport::ProcessRunner::Run({"/bin/sh", "-c", line + " > /dev/full"});
        EXPECT_EQ(r.exitCode, 1) << args[0] << ": " << r.out;
        // Only stdout goes to /dev/full, so the message has to arrive on stderr, and the runner's
        // `out` must therefore include stderr as well.
        EXPECT_NE(r.out.find("the output could not be written: No space left on device"), std::string::npos)
            << args[0] << ": " << r.out;
    }
}

// One game per save: while a game holds the save (here the test, through the same lock), a
// second game and every writing tool are refused with the reason and exit 1, the save unchanged;
// the reading tools still read.
TEST_F(Tools, ASaveInUseRefusesAnotherGameAndWritingToolsButNotReaders) {
    const std::string save = Path("save.db");
    const std::string coins = "Zephyrcraft_v1.0.0_7Total_Coin";
    // The test process itself plays the part of the running game, which is why the expected
    // message carries this process's id. The lock lasts as long as this object lives.
    auto game = engine::Preferences::Open(save);
    game->SetInt(coins, 250);
    const std::string inUse = "The save file \"" + save + "\" is in use by another game (process " +
                              std::to_string(::getpid()) + ")";
    const std::vector<std::vector<std::string>> refused = {
        {"play", "--headless", "--frames", "5", "--save", save},
        {"play", "--headless", "--bot", "--seed", "1", "--save", save},
        {"prefs", "set", coins, "999999", "--save", save},
    };
    for (const std::vector<std::string>& args : refused) {
        Result r = RunTool(args);
        EXPECT_EQ(r.exitCode, 1) << args[0] << ": " << r.out;
        EXPECT_NE(r.out.find(args[0] + ": " + inUse), std::string::npos) << r.out;
    }
    // The game still holds the save here, so this shows two things at once: a reader gets through
    // while the lock is held, and the refused `prefs set` did not replace 250 with 999999.
    EXPECT_EQ(RunTool({"prefs", "get", coins, "--save", save}).out, "250\n");
    Result list = RunTool({"prefs", "list", "--save", save});
    EXPECT_EQ(list.exitCode, 0) << list.out;
    EXPECT_NE(list.out.find(coins + "\tint\t250"), std::string::npos) << list.out;
    // Destroying the object releases the save. It has to happen before the last `prefs set`, which
    // would otherwise be refused like the earlier ones.
    game.reset();
    EXPECT_EQ(engine::Preferences::OpenReadOnly(save)->GetInt(coins), 250);
    EXPECT_EQ(RunTool({"prefs", "set", coins, "300", "--save", save}).exitCode, 0) << "the save is free again";
}

// A save that stops taking writes partway (a file-size limit stands in for a disk that fills up:
// the save's log soon outgrows it) does not stop the session, but the run exits 1 saying so.
TEST_F(Tools, ProgressThatNeverReachesTheSaveFailsTheRun) {
    const std::string save = Path("save.db");
    // A write past the limit raises SIGXFSZ, which by default kills the process. An ignored signal
    // stays ignored across exec, so the tool sees a failed write instead. In POSIX sh the limit
    // counts 512-byte blocks, so 128 means 64 KiB per file.
    const std::string line = "trap '' XFSZ; ulimit -f 128; exec '" + std::string(ZC_APP_BINARY) +
                             "' play --headless --bot --runs 3 --seed 7 --save '" + save + "'";
    Result r = testsupport::ProcessRunner::Run({"/bin/sh", "-c", line});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // The third of three runs has to be reported, so the session went on to its end after writes
    // began to fail. The exit code alone could not tell that from stopping early.
    EXPECT_NE(r.out.find("bot: run 3:"), std::string::npos) << "the session went on: " << r.out;
    EXPECT_NE(r.out.find(" of this session could not be saved to " + save + "; that progress is lost"), std::string::npos)
        << r.out;
}

TEST_F(Tools, PrefsReadingNeverCreatesASave) {
    // The parent folder is absent too, so the check below catches a tool that creates the folder
    // on its way to failing, even if it makes no file.
    const fs::path missing = dir / "nowhere" / "save.db";
    for (std::vector<std::string> args : {std::vector<std::string>{"prefs", "list"}, {"prefs", "get", "k"}}) {
        args.insert(args.end(), {"--save", missing.string()});
        Result r = RunTool(args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find("There is no save file at \"" + missing.string() + "\""), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(missing.parent_path()));
    }
}

// Lists and reads a save the tool may not write: a read-only file, and one in a read-only folder.
// Root may write anything, so as root the tool runs as the unprivileged "nobody".
TEST_F(Tools, PrefsListsAndReadsASaveItMayNotWrite) {
    std::vector<std::string> asOther;
    if (::geteuid() == 0) {
        const std::string setpriv = testsupport::ProcessRunner::FindOnPath("setpriv");
        if (setpriv.empty()) GTEST_SKIP() << "running as root and setpriv is not installed";
        // 65534 is the usual id of "nobody". The supplementary groups are cleared as well, since a
        // group kept from root could still grant access. When the test is not run as root the list
        // stays empty and the tool runs as the current user.
        asOther = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), ZC_APP_BINARY);
        // Inserted after the program's path and in front of it, so the order becomes setpriv with
        // its options, then the tool, then its arguments. An empty list changes nothing.
        args.insert(args.begin(), asOther.begin(), asOther.end());
        return testsupport::ProcessRunner::Run(args);
    };
    for (const bool folderReadOnly : {false, true}) {
        const fs::path folder = dir / (folderReadOnly ? "locked" : "open");
        fs::create_directories(folder);
        const std::string save = (folder / "save.db").string();
        // The save is created through RunTool, as the user running the test, and before any
        // permission is taken away. Doing it after the changes below would fail in the locked
        // folder.
        ASSERT_EQ(RunTool({"prefs", "set", "coins", "7", "--type", "int", "--save", save}).exitCode, 0);
        fs::permissions(save, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Without write permission on the folder no file can be created beside the save. Read
        // permission is kept so that the folder can be listed, and execute so that the save inside
        // can be reached. In the other pass the folder is open and only the file is read-only.
        fs::permissions(folder, folderReadOnly ? fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                     fs::perms::group_exec | fs::perms::others_read |
                                                     fs::perms::others_exec
                                               : fs::perms::all);
        Result list = run({"prefs", "list", "--save", save});
        EXPECT_EQ(list.exitCode, 0) << list.out;
        EXPECT_EQ(list.out, "coins\tint\t7\n");
        Result get = run({"prefs", "get", "coins", "--save", save});
        EXPECT_EQ(get.out, "7\n");
        Result set = run({"prefs", "set", "coins", "8", "--type", "int", "--save", save});
        EXPECT_EQ(set.exitCode, 1) << set.out;
        EXPECT_NE(set.out.find(save), std::string::npos) << set.out;
        // Nothing was left beside it: no log or shared-memory file of a reading connection.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"save.db"});
        // Gives write permission back, because without it an ordinary user could not delete the
        // save in this folder and TearDown would fail.
        fs::permissions(folder, fs::perms::all);
        EXPECT_EQ(RunTool({"prefs", "get", "coins", "--save", save}).out, "7\n");
    }
}

TEST_F(Tools, AnUnknownCommandIsNamedWithTheCommandsThereAre) {
    // Each expected text is searched for inside the output, so the list of commands may go on
    // after it. The cases cover a misspelt command at the top level and below it, an unknown
    // option, and a group called with no command.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"tunin", "check", "x"}, "zephyrcraft: unknown command \"tunin\"; the commands are: play, tuning, csv, prefs, demo"},
        {{"tuning", "chek", "x"}, "zephyrcraft tuning: unknown command \"chek\"; the commands are: check"},
        {{"demo", "rendr"}, "zephyrcraft demo: unknown command \"rendr\"; the commands are: render, physics, ui"},
        {{"prefs", "--bogus"}, "zephyrcraft prefs: unknown option \"--bogus\"; the commands are: list, get, set"},
        {{"prefs"}, "zephyrcraft prefs: a command is needed; the commands are: list, get, set"},
    };
    for (const auto& [args, expected] : cases) {
        Result r = RunTool(args);
        EXPECT_NE(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    }
}

TEST_F(Tools, PlayRunsHeadlessFromTheSplashIntoTheGame) {
    Result r = RunTool({"play", "--headless", "--frames", "30", "--save", Path("save.db")});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // 30 frames in 0.5 s means a fixed step of 1/60 s, so the result does not depend on the
    // machine's speed. At that point the splash is still showing, while the 70 frames of the next
    // run, about 1.17 s, must reach the gameplay scene.
    EXPECT_NE(r.out.find("play: 30 frames, 0.5 s of game time (headless), scene \"Splash\""), std::string::npos) << r.out;
    r = RunTool({"play", "--headless", "--frames", "70", "--ads", "none", "--save", Path("save.db")});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("scene \"Gameplay\", ads none"), std::string::npos) << r.out;
    r = RunTool({"play", "--headless", "--ads", "sometimes"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("--ads must be ok, slow, none or fail, not \"sometimes\""), std::string::npos) << r.out;
}

TEST_F(Tools, EveryCommandAnswersHelp) {
    const std::vector<std::vector<std::string>> commands = {
        {"--help"}, {"play", "--help"}, {"tuning", "check", "--help"}, {"csv", "show", "--help"}, {"prefs", "--help"},
        {"prefs", "set", "--help"}, {"demo", "ui", "--help"}};
    for (const auto& command : commands) {
        Result r = RunTool(command);
        EXPECT_EQ(r.exitCode, 0) << command.front();
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << r.out;
    }
    // Defaults are shown where they apply.
    EXPECT_NE(RunTool({"play", "--help"}).out.find("default: 120 headless; a window runs until it is closed"),
              std::string::npos);
    // The default is part of the usage text that the option parser prints, so only "=120" is
    // searched for and the layout around it may change.
    EXPECT_NE(RunTool({"demo", "render", "--help"}).out.find("=120"), std::string::npos);
}

}  // namespace
