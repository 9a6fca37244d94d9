/*
 * Checks the CDebug logging calls and the composite formatter that its format variants rely on.
 * The CDebugTest cases log inside a world fixture and read the recorded entries back through
 * Log(), comparing level, text and context object. The CompositeFormat cases call the formatter
 * directly and expect either an exact string or an engine::FormatError. The last test joins both
 * halves: the error that the formatter raises on its own becomes a warning entry when the format
 * came through a log call.
 */
#include "lumenfox/utils/c_debug.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Lumenfox::Utils::CDebug;
using Lumenfox::Utils::CompositeFormat;
using Lumenfox::Utils::ELogType;
using Lumenfox::Utils::FormatArg;

class CDebugTest : public testsupport::WorldFixture {};

// The calls and the table of expected entries run in the same order and are matched by index, so a
// new call needs its row at the same place.
TEST_F(CDebugTest, EveryFormTagsItsLineAndKeepsItsLevelAndContext) {
    engine::GameObject& radio = world().CreateGameObject("Radio");
    CDebug::Log("started", ELogType::Network);
    CDebug::Log("tuned", &radio, ELogType::Audio);
    CDebug::LogWarning("muted", ELogType::Audio);
    CDebug::LogWarning("crackle", &radio, ELogType::Audio);
    CDebug::LogError("lost", ELogType::Network);
    CDebug::LogError("broken", &radio, ELogType::Physics);
    CDebug::LogFormat("{0} items", ELogType::Logic, 3);
    // In the format variants the context object comes first; in the plain ones it follows the
    // message.
    CDebug::LogFormat(&radio, "{0}/{1}", ELogType::GUI, 3, 18);
    // LogErrorFormat takes no category, so its lines carry no tag.
    CDebug::LogErrorFormat("code {0}", 42);
    CDebug::LogErrorFormat(&radio, "{0} failed", "save");

    struct Expected {
        engine::LogType type;
        const char* message;
        const char* context;
    };
    const std::vector<Expected> expected = {
        {engine::LogType::Info, "[Network] started", ""},   {engine::LogType::Info, "[Audio] tuned", "Radio"},
        {engine::LogType::Warning, "[Audio] muted", ""},    {engine::LogType::Warning, "[Audio] crackle", "Radio"},
        {engine::LogType::Error, "[Network] lost", ""},     {engine::LogType::Error, "[Physics] broken", "Radio"},
        {engine::LogType::Info, "[Logic] 3 items", ""},     {engine::LogType::Info, "[GUI] 3/18", "Radio"},
        {engine::LogType::Error, "code 42", ""},            {engine::LogType::Error, "save failed", "Radio"},
    };
    // Stops the test on a wrong count, since the loop below indexes Log() by the expected size.
    ASSERT_EQ(Log().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Log()[i].type, expected[i].type) << i;
        EXPECT_EQ(Log()[i].message, expected[i].message) << i;
        EXPECT_EQ(Log()[i].context, expected[i].context) << i;
    }
}

TEST_F(CDebugTest, EveryCategoryIsTaggedWithItsMemberName) {
    // The rows follow the numeric order of the enum: the loop requires row i to have the value i,
    // so Assert is 0 and Audio is 7. Inserting a member in the middle fails here.
    const std::vector<std::pair<ELogType, std::string>> names = {
        {ELogType::Assert, "Assert"},   {ELogType::Error, "Error"},   {ELogType::Exception, "Exception"},
        {ELogType::Warning, "Warning"}, {ELogType::System, "System"}, {ELogType::Log, "Log"},
        {ELogType::AI, "AI"},           {ELogType::Audio, "Audio"},   {ELogType::Content, "Content"},
        {ELogType::Logic, "Logic"},     {ELogType::GUI, "GUI"},       {ELogType::Input, "Input"},
        {ELogType::Network, "Network"}, {ELogType::Physics, "Physics"},
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(static_cast<int>(names[i].first), static_cast<int>(i));
        EXPECT_EQ(CDebug::Tag(names[i].first), "[" + names[i].second + "] ");
    }
    // A value outside the enum still gets brackets and the trailing space, with nothing between
    // them.
    EXPECT_EQ(CDebug::Tag(static_cast<ELogType>(99)), "[] ");
}

TEST_F(CDebugTest, ExceptionsPassUnchangedAndAssertionsWriteNothing) {
    // The exception text is the type name, a colon and what(), without a category tag.
    CDebug::LogException(std::runtime_error("boom"));
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].type, engine::LogType::Exception);
    EXPECT_EQ(Log()[0].message, "std::runtime_error: boom");

    // The conditions are false on purpose: a true one would leave the log empty even if assertions
    // did write. The count of 1 at the end is the exception logged above.
    CDebug::Assert(false);
    CDebug::Assert(false, "message");
    CDebug::AssertFormat(false, "{0}", 1);
    CDebug::LogAssertion("nothing");
    CDebug::LogAssertionFormat("{0}", 2);
    CDebug::DrawLine({0, 0, 0}, {1, 1, 1});
    CDebug::DrawRay({0, 0, 0}, {0, 1, 0}, engine::Color::Black(), 2.0f, false);
    CDebug::ClearDeveloperConsole();
    CDebug::Break();  // no debugger attached under ctest
    EXPECT_EQ(Log().size(), 1u);
}

TEST(CompositeFormat, FormsItemsAsTheCompositeSyntaxSays) {
    // Wraps the call so that a line can pass its arguments as a braced list.
    auto format = [](std::string_view f, std::vector<FormatArg> args) { return CompositeFormat(f, args); };
    EXPECT_EQ(format("{0} items", {std::int64_t{3}}), "3 items");
    EXPECT_EQ(format("{1}-{0}-{1}", {std::string("a"), std::string("b")}), "b-a-b");
    EXPECT_EQ(format("{{literal}} {0}", {true}), "{literal} True");
    // A positive width aligns right and a negative one aligns left: 42 in five columns gets three
    // spaces before or after it.
    EXPECT_EQ(format("[{0,5}|{0,-5}]", {std::int64_t{42}}), "[   42|42   ]");
    // The precision of D is a minimum digit count that leaves out the sign: -7 with D4 gives
    // -0007, and 123 with D2 is not cut.
    EXPECT_EQ(format("{0:D4} {1:D2}", {std::int64_t{-7}, std::uint64_t{123}}), "-0007 123");
    EXPECT_EQ(format("{0:X} {0:x4}", {std::int64_t{255}}), "FF 00ff");
    // F defaults to two decimals. A half rounds away from zero, so 2.5 with F0 is 3, where
    // rounding to even would give 2.
    EXPECT_EQ(format("{0:F} {0:F0} {0:F3}", {2.5}), "2.50 3 2.500");
    EXPECT_EQ(format("{0:N1}", {1234567.25}), "1,234,567.3");
    // Rounding works on the exact binary value: the double nearest 9.995 lies just below it, hence
    // 9.99. The sign survives a result of zero, as -0.25 with F0 gives -0.
    EXPECT_EQ(format("{0:F1} {0:F0} {1:F2} {2:F0}", {-0.25, 9.995, 0.4}), "-0.3 -0 9.99 0");
    EXPECT_EQ(format("{0:F0}", {99.5}), "100");
    // The E format writes at least three exponent digits, unlike the two of the general form on
    // the next line.
    EXPECT_EQ(format("{0:E2}", {12345.0}), "1.23E+004");
    EXPECT_EQ(format("{0} {1}", {0.1, 1e21}), "0.1 1E+21");
    // The magnitude of INT64_MIN does not fit a signed 64-bit integer, so the digits cannot come
    // from simply negating the value.
    EXPECT_EQ(format("{0:D}", {std::int64_t{INT64_MIN}}), "-9223372036854775808");
}

TEST(CompositeFormat, MalformedFormatsRaiseFormatErrors) {
    const std::vector<FormatArg> one = {std::int64_t{1}};
    // One argument is supplied, so index 1 is already out of range. The other rows cover lone
    // braces, an empty or non-numeric index, an unknown letter, a bad width, a precision that is
    // too large or negative, and a digit picture.
    for (std::string_view bad : {"{1}", "{", "}", "{x}", "{0:Q}", "{0,abc}", "{}", "{0:D99999}", "{0:F-1}", "{0:0.00}"}) {
        EXPECT_THROW(CompositeFormat(bad, one), engine::FormatError) << bad;
    }
    // D and X take integers: text and a floating-point value are refused even though the format
    // itself is well formed.
    const std::vector<FormatArg> text = {std::string("t")};
    EXPECT_THROW(CompositeFormat("{0:D}", text), engine::FormatError);
    const std::vector<FormatArg> real = {1.5};
    EXPECT_THROW(CompositeFormat("{0:X}", real), engine::FormatError);
}

// Each argument prints as its own type reads: a float as the shortest text that reads back as that
// float, a 32-bit integer as 32 bits; the general form switches to an exponent where the format's
// convention does (from 1E+15 up and below 1E-04, 1E+07 for a float), with an upper-case E and at
// least two exponent digits; the values that are not numbers read the same in every format.
TEST(CompositeFormat, EachArgumentPrintsAsItsTypeReads) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* format;
        FormatArg arg;
        const char* expected;
    };
    // G3 shows the switch to an exponent: 1234.5678 has exponent 3, which is not below the
    // precision 3, so it becomes 1.23E+03, while G6 leaves room for 1234.57. The 16-bit -2 is
    // widened to 32 bits before it is printed in hex, hence fffffffe.
    const Case cases[] = {
        {"{0}", Lumenfox::Utils::ToFormatArg(0.1f), "0.1"},
        {"{0}", Lumenfox::Utils::ToFormatArg(1.0f / 3.0f), "0.33333334"},
        {"{0}", Lumenfox::Utils::ToFormatArg(16777216.0f), "1.6777216E+07"},
        {"{0}", Lumenfox::Utils::ToFormatArg(1234567.0f), "1234567"},
        {"{0}", 100000.0, "100000"},
        {"{0}", 123456789012345.0, "123456789012345"},
        {"{0}", 1e15, "1E+15"},
        {"{0}", 1.5e300, "1.5E+300"},
        {"{0}", 0.0001, "0.0001"},
        {"{0}", 0.00001, "1E-05"},
        {"{0}", -2.5e-7, "-2.5E-07"},
        {"{0}", 0.0, "0"},
        {"{0}", -0.0, "-0"},
        {"{0:G3}", 1234.5678, "1.23E+03"},
        {"{0:G6}", 1234.5678, "1234.57"},
        {"{0:g}", 1e-7, "1e-07"},
        {"{0:G}", Lumenfox::Utils::ToFormatArg(42), "42"},
        {"{0:X}", Lumenfox::Utils::ToFormatArg(-1), "FFFFFFFF"},
        {"{0:X}", Lumenfox::Utils::ToFormatArg(std::int64_t{-1}), "FFFFFFFFFFFFFFFF"},
        {"{0:x}", Lumenfox::Utils::ToFormatArg(std::int16_t{-2}), "fffffffe"},
        {"{0:X}", Lumenfox::Utils::ToFormatArg(4000000000u), "EE6B2800"},
        {"{0:D}", Lumenfox::Utils::ToFormatArg(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
        {"{0:F2}", -0.001, "-0.00"},
        {"{0:F0}", -0.4, "-0"},
        {"{0:F2}", 0.001, "0.00"},
        {"{0:N}", inf, "Infinity"},
        {"{0:N0}", -inf, "-Infinity"},
        {"{0:E}", nan, "NaN"},
        {"{0:E2}", -inf, "-Infinity"},
        {"{0:F}", nan, "NaN"},
        {"{0}", inf, "Infinity"},
        {"{0:G}", nan, "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompositeFormat(c.format, std::span<const FormatArg>(&c.arg, 1)), c.expected) << c.format << " " << c.expected;
    }
}

// A log call never throws: a format it cannot read is logged as written, with a warning that
// says why.
TEST_F(CDebugTest, AFormatTheLogCannotReadIsWrittenAsItStands) {
    CDebug::LogFormat("{2} of {0}", ELogType::Logic, 1);
    CDebug::LogErrorFormat("price {0:0.00}", 2.5);
    // Two calls give four entries: each message at its own level, tag included, followed by the
    // entry that explains it.
    ASSERT_EQ(Log().size(), 4u);
    EXPECT_EQ(Log()[0].type, engine::LogType::Info);
    EXPECT_EQ(Log()[0].message, "[Logic] {2} of {0}");
    EXPECT_EQ(Log()[1].type, engine::LogType::Warning);
    EXPECT_NE(Log()[1].message.find("has no argument"), std::string::npos) << Log()[1].message;
    EXPECT_EQ(Log()[2].type, engine::LogType::Error);
    EXPECT_EQ(Log()[2].message, "price {0:0.00}");
    EXPECT_NE(Log()[3].message.find("\"0.00\""), std::string::npos) << Log()[3].message;
}

}  // namespace
