#include "engine/core/number_parse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/errors.hpp"

namespace {

struct IntCase {
    std::string text;
    std::int32_t value;
};

TEST(NumberParse, Int32AcceptsSignedWholeNumbersWithSpaceAround) {
    const IntCase cases[] = {{"0", 0},           {"42", 42},         {"-7", -7},
                             {"+15", 15},        {"  100\t", 100},   {"100\r", 100},
                             {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"007", 7}};
    for (const auto& c : cases) EXPECT_EQ(engine::ParseInt32(c.text), c.value) << c.text;
}

TEST(NumberParse, Int32RejectsEverythingElse) {
    for (std::string text : {"", "  ", "1.5", "1e3", "12a", "a12", "+-1", "--1", "+", "1 2", "0x10"}) {
        EXPECT_THROW(engine::ParseInt32(text), engine::FormatError) << text;
    }
    EXPECT_THROW(engine::ParseInt32("2147483648"), engine::OverflowError);
    EXPECT_THROW(engine::ParseInt32("-2147483649"), engine::OverflowError);
}

TEST(NumberParse, FloatAcceptsDecimalsAndExponents) {
    struct Case {
        std::string text;
        float value;
    };
    const Case cases[] = {{"0.5", 0.5f}, {"-2.25", -2.25f}, {"+3", 3.0f},     {" 1e3 ", 1000.0f},
                          {"1E-2", 0.01f}, {".5", 0.5f},    {"5.", 5.0f},     {"1e-60", 0.0f},
                          {"0.1", 0.1f}};
    for (const auto& c : cases) EXPECT_EQ(engine::ParseFloat(c.text), c.value) << c.text;
}

TEST(NumberParse, FloatRejectsOtherTextAndOverflow) {
    for (std::string text : {"", "abc", "1,5", "inf", "nan", "0x1p3", "1e", "1.2.3", "--1"}) {
        EXPECT_THROW(engine::ParseFloat(text), engine::FormatError) << text;
    }
    EXPECT_THROW(engine::ParseFloat("1e39"), engine::OverflowError);
    // Large in full, or with a negative exponent that leaves it large, overflows the same.
    EXPECT_THROW(engine::ParseFloat("1" + std::string(60, '0')), engine::OverflowError);
    EXPECT_THROW(engine::ParseFloat("1" + std::string(60, '0') + "e-5"), engine::OverflowError);
    // A malformed tail after an out-of-range number is a format error, not a value.
    EXPECT_THROW(engine::ParseFloat("1e-60-"), engine::FormatError);
}

// A number below the float range reads as the nearest float, a zero of its sign, whether it is
// written with an exponent or in full.
TEST(NumberParse, FloatTooSmallForAFloatReadsAsZeroHoweverItIsWritten) {
    const std::string inFull = "0." + std::string(49, '0') + "1";  // 1e-50
    for (std::string text : {std::string("1e-50"), inFull, "  " + inFull + " ", std::string("0.01e-48"),
                             std::string("100e-52"), std::string("1e-99999999999999999999")}) {
        float value = engine::ParseFloat(text);
        EXPECT_EQ(value, 0.0f) << text;
        EXPECT_FALSE(std::signbit(value)) << text;
        float negative = engine::ParseFloat("-" + text.substr(text.find_first_not_of(' ')));
        EXPECT_EQ(negative, 0.0f) << text;
        EXPECT_TRUE(std::signbit(negative)) << text;
    }
    // The smallest float and just above half of it are still the nearest non-zero value.
    EXPECT_EQ(engine::ParseFloat("1.401298464324817e-45"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(engine::ParseFloat("0." + std::string(45, '0') + "8"), std::numeric_limits<float>::denorm_min());
}

}  // namespace
