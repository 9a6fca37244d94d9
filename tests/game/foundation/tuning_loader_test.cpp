/*
 * Feeds small CSV tables through a reader and TuningLoader::Load, then checks what lands in the
 * record and in the static fields of Constant. Table builds a good text, which the tests damage in
 * one place to see which error comes out and what is left behind. Constant outlives a single test,
 * so the TuningLoad fixture zeroes it before and after each one. The last test stands apart from
 * loading and pins the composed key strings.
 */
#include "game/foundation/tuning_loader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/debug.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/resources.hpp"
#include "game/foundation/constant.hpp"
#include "lumenfox/csv/csv_reader_writer.hpp"

namespace {

using Zephyrcraft::Constant;
using Zephyrcraft::Tuning_Values;
using Zephyrcraft::TuningLoader;

// Position decides the field: index 3, "40", ends in RAMP_UPDATE_COIN_VALUE and index 9, "500", in
// DISTANCE_PER_GEAR_COLLECTION. The twelve numbers all differ, so two swapped fields would show.
const char* const kValues[12] = {"0.25", "0.5", "0.75", "40", "50", "60", "70", "15.5", "3", "500", "4", "2.5"};

// The row names line0, line1 and so on match no field, so a load that succeeds cannot have looked
// its values up by name.
std::string Table(const std::string& header = "Name,VALUE", int lines = 12, bool finalLineFeed = true) {
    std::string text = header + "\n";
    for (int k = 0; k < lines; ++k) {
        text += "line" + std::to_string(k) + "," + kValues[k % 12];
        // Only the last line can go without its line feed; the others need theirs to stay separate
        // lines.
        if (k + 1 < lines || finalLineFeed) text += "\n";
    }
    return text;
}

// Runs the load as the game does: a reader bound to the resource, read, then parsed.
void LoadText(const std::string& text, Tuning_Values& record) {
    // The record belongs to the caller, so whatever was parsed before an exception can still be
    // looked at afterwards.
    Lumenfox::Csv::CsvReaderWriter reader(engine::TextAsset("TuningValues", text));
    reader.Read();
    TuningLoader::Load(reader, record);
}

class TuningLoad : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetStderrEnabled(false);
        // The tests of failing loads rely on this start: a zero in Constant afterwards means that
        // nothing was copied.
        TuningLoader::CopyToConstant(Tuning_Values{});
    }
    void TearDown() override {
        // Keeps the numbers of one test from reaching later tests in the same process.
        TuningLoader::CopyToConstant(Tuning_Values{});
        engine::Debug::SetStderrEnabled(true);
    }
};

TEST_F(TuningLoad, FillsTheRecordAndCopiesUnderTheHoldersNames) {
    Tuning_Values record;
    LoadText(Table(), record);
    // Some values change their name on the way: LAUNCH_UPDATE_VALUE of the record becomes
    // ANGLE_UPDATE_VALUE in Constant.
    EXPECT_FLOAT_EQ(record.LAUNCH_UPDATE_VALUE, 0.25f);
    EXPECT_EQ(record.BONUS_UPDATE_COIN_VALUE, 60);
    EXPECT_FLOAT_EQ(record.OFFLINE_BONUS_INTERVAL_IN_MIN, 15.5f);
    EXPECT_FLOAT_EQ(record.FREQUENCY_OF_UPGRADE_BY_ADS, 2.5f);

    EXPECT_FLOAT_EQ(Constant::ANGLE_UPDATE_VALUE, 0.25f);
    EXPECT_FLOAT_EQ(Constant::JETPACK_UPDATE_VALUE, 0.5f);
    EXPECT_FLOAT_EQ(Constant::BONUS_UPDATE_VALUE, 0.75f);
    EXPECT_EQ(Constant::RAMP_UPDATE_COIN_VALUE, 40);
    EXPECT_EQ(Constant::BOOST_UPDATE_COIN_VALUE, 50);
    EXPECT_EQ(Constant::BONUS_UPDATE_COIN_VALUE, 60);
    EXPECT_EQ(Constant::OFFLINE_BONUS_VALUE, 70);
    EXPECT_FLOAT_EQ(Constant::OFFLINE_BONUS_INTERVAL_IN_MIN, 15.5f);
    EXPECT_EQ(Constant::MULTIPLIER_VALUE, 3);
    EXPECT_EQ(Constant::DISTANCE_PER_GEAR_COLLECTION, 500);
    // The cell holds "4" without a decimal point, which a float field accepts; the reverse, "40.5"
    // for an int, is an error.
    EXPECT_FLOAT_EQ(Constant::FREQUENCY_OF_INTERSITITIAL_ADS, 4.0f);
    EXPECT_FLOAT_EQ(Constant::FREQUENCY_OF_UPGRADE_BY_ADS, 2.5f);
}

TEST_F(TuningLoad, ExtraColumnsAndExtraLinesAreIgnored) {
    std::string text = "Name,VALUE,Note\n";
    for (int k = 0; k < 12; ++k) text += std::string("x,") + kValues[k] + ",note\n";
    // A thirteenth line whose value is no number: the load succeeds only because parsing stops
    // after the twelfth.
    text += "extra,not a number,\n";
    Tuning_Values record;
    LoadText(text, record);
    EXPECT_EQ(Constant::DISTANCE_PER_GEAR_COLLECTION, 500);
}

// One damaged text with the kind of error it must cause; what names the case in the failure trace.
struct BrokenTable {
    const char* what;
    std::string text;
    enum class Kind { OutOfRange, KeyNotFound, Format, MissingValue } kind;
};

TEST_F(TuningLoad, ABrokenTableFailsAndLeavesConstantAtZero) {
    std::string decimalInInt = Table();
    // The comma and the line feed in the search make it match a whole cell. The row becomes
    // "line3,40.5".
    decimalInInt.replace(decimalInInt.find(",40\n"), 4, ",40.5\n");
    std::string shortLine = Table();
    // The eight characters include the comma, so the row is left with one cell, not with an empty
    // second one.
    shortLine.replace(shortLine.find("line8,3\n"), 8, "line8\n");
    // A twelfth line without its line feed fails in the same way as a table of eleven lines.
    const BrokenTable cases[] = {
        {"second header cell is not VALUE", Table("Name,Value"), BrokenTable::Kind::KeyNotFound},
        {"first header cell is empty", Table(",VALUE"), BrokenTable::Kind::OutOfRange},
        {"header without a second key", Table("Name"), BrokenTable::Kind::OutOfRange},
        {"eleven value lines", Table("Name,VALUE", 11), BrokenTable::Kind::OutOfRange},
        {"twelfth line without its line feed", Table("Name,VALUE", 12, false), BrokenTable::Kind::OutOfRange},
        {"an int cell with a decimal point", decimalInInt, BrokenTable::Kind::Format},
        {"a value line without a value cell", shortLine, BrokenTable::Kind::MissingValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tuning_Values record;
        // The engine's key error is caught ahead of std::out_of_range, so the two stay apart even
        // if one derives from the other. An exception of a type not listed leaves the loop and
        // fails the test.
        try {
            LoadText(c.text, record);
            ADD_FAILURE() << "the load succeeded";
        } catch (const engine::KeyNotFoundError&) {
            EXPECT_EQ(c.kind, BrokenTable::Kind::KeyNotFound);
        } catch (const std::out_of_range&) {
            EXPECT_EQ(c.kind, BrokenTable::Kind::OutOfRange);
        } catch (const engine::FormatError&) {
            EXPECT_EQ(c.kind, BrokenTable::Kind::Format);
        } catch (const engine::MissingValueError&) {
            EXPECT_EQ(c.kind, BrokenTable::Kind::MissingValue);
        }
        // These are still the zeros from SetUp, because the load threw before its copy into
        // Constant.
        EXPECT_EQ(Constant::ANGLE_UPDATE_VALUE, 0.0f);
        EXPECT_EQ(Constant::MULTIPLIER_VALUE, 0);
        EXPECT_EQ(Constant::RAMP_UPDATE_COIN_VALUE, 0);
    }
}

TEST_F(TuningLoad, AFailedLoadKeepsTheFieldsParsedSoFar) {
    std::string text = Table();
    // "60" is the sixth value, so five fields are already filled when "sixty" fails to parse.
    text.replace(text.find(",60\n"), 4, ",sixty\n");
    Tuning_Values record;
    EXPECT_THROW(LoadText(text, record), engine::FormatError);
    EXPECT_FLOAT_EQ(record.LAUNCH_UPDATE_VALUE, 0.25f);
    EXPECT_EQ(record.JETPACK_UPDATE_COIN_VALUE, 50);
    // The field whose cell failed keeps the zero it had in the fresh record.
    EXPECT_EQ(record.BONUS_UPDATE_COIN_VALUE, 0);
    EXPECT_EQ(Constant::ANGLE_UPDATE_VALUE, 0.0f) << "the copy into Constant comes last";
}

TEST_F(TuningLoad, TheShippedTableLoadsWithSensibleNumbers) {
    auto shipped = engine::Resources::LoadText("TuningValues");
    // Stops the test here if the resource is absent, since the next line dereferences it.
    ASSERT_TRUE(shipped);
    // Without that line feed the last value line would not count and the load would fail.
    ASSERT_EQ(shipped->Text().back(), '\n') << "every line ends with a line feed";
    Tuning_Values record;
    LoadText(shipped->Text(), record);
    // Every upgrade adds something and costs something; 250 ramp upgrades stay within the angle range.
    EXPECT_GT(Constant::ANGLE_UPDATE_VALUE, 0.0f);
    // The small allowance absorbs float rounding in the product when the upgrades end exactly on
    // the largest angle.
    EXPECT_LE(Constant::MIN_LAUNCH_ANGLE + Constant::ANGLE_UPDATE_VALUE * Constant::MAX_NUMBER_OF_UPGRADE,
              Constant::MAX_LAUNCH_ANGLE + 1e-3f);
    EXPECT_GT(Constant::JETPACK_UPDATE_VALUE, 0.0f);
    EXPECT_GT(Constant::BONUS_UPDATE_VALUE, 0.0f);
    EXPECT_GT(Constant::RAMP_UPDATE_COIN_VALUE, 0);
    EXPECT_GT(Constant::BOOST_UPDATE_COIN_VALUE, 0);
    EXPECT_GT(Constant::BONUS_UPDATE_COIN_VALUE, 0);
    EXPECT_GT(Constant::OFFLINE_BONUS_INTERVAL_IN_MIN, 0.0f);
    // A multiplier of 1 would change nothing, so 2 is the least that makes sense.
    EXPECT_GE(Constant::MULTIPLIER_VALUE, 2);
    // A percentage of the video cards that offer an upgrade: some do, not all.
    EXPECT_GT(Constant::FREQUENCY_OF_UPGRADE_BY_ADS, 0.0f);
    EXPECT_LT(Constant::FREQUENCY_OF_UPGRADE_BY_ADS, 100.0f);
}

// The check a session and the tools run before anything starts reads the table only: the values
// are installed by the game manager, in its own world.
TEST_F(TuningLoad, CheckingTheShippedTableLeavesTheTunedValuesAsTheyWere) {
    // 99 and -1 differ from the fixture's zeros and from sensible table values, so both a reset
    // and a load would be noticed.
    Constant::MULTIPLIER_VALUE = 99;
    Constant::ANGLE_UPDATE_VALUE = -1.0f;
    TuningLoader::CheckResource();
    EXPECT_EQ(static_cast<std::int32_t>(Constant::MULTIPLIER_VALUE), 99);
    EXPECT_EQ(static_cast<float>(Constant::ANGLE_UPDATE_VALUE), -1.0f);
}

// Uses no fixture, since the key strings do not depend on the tuned values.
TEST(Constants, KeysJoinThePrefixAndSuffixWithoutSeparator) {
    EXPECT_EQ(Constant::BASE_STRING, "Zephyrcraft_v1.0.0_7");
    // The suffixes mix two spellings, "Best_Score" and "GameOpenCount", and each is pinned as it
    // stands: progress is saved under these keys, so a changed one would no longer find its old
    // value.
    const std::pair<const std::string*, const char*> keys[] = {
        {&Constant::COLLECTED_GEAR, "Collected_Gear"}, {&Constant::CURRENT_GEAR, "Current_Gear"},
        {&Constant::COLLECTED_JETPACK, "Collected_Jetpack"}, {&Constant::CURRENT_JETPACK, "Current_Jetpack"},
        {&Constant::JETPACK_VALUE, "JetpackValue"}, {&Constant::LAUNCH_ANGLE, "Launch_Angle"},
        {&Constant::BONUS_PER_DISTANCE, "Bonus_Per_Distance"}, {&Constant::RAMP_UPDATE, "Ramp_Update"},
        {&Constant::BOOST_UPDATE, "Boost_Update"}, {&Constant::BONUS_UPDATE, "Bonus_Update"},
        {&Constant::TARGET_Z_VALUE, "Target_Z_Value"}, {&Constant::LAST_PLAY_TIME, "Last_Play_Time"},
        {&Constant::BEST_SCORE, "Best_Score"}, {&Constant::TOTAL_COIN, "Total_Coin"},
        {&Constant::IS_SOUND_ON, "Is_Sound_On"}, {&Constant::IS_VIBRATION_ON, "Is_Vibration_On"},
        {&Constant::GAME_OPEN_COUNT, "GameOpenCount"},
        {&Constant::IS_SHOWN_PERSONALIZED_AD_POPUP, "IsShownPersonalizedAdPopup"},
    };
    // For BEST_SCORE the whole key is "Zephyrcraft_v1.0.0_7Best_Score".
    for (const auto& [key, suffix] : keys) EXPECT_EQ(*key, "Zephyrcraft_v1.0.0_7" + std::string(suffix));
}

}  // namespace
