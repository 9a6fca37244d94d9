/*
 * Checks the logging front end and the composite formatter behind its format calls. A log call
 * turns its category into a bracketed tag, puts it before the text and passes level and context
 * object on to the world's log, which the tests read back in call order. Format errors travel out
 * through the log call to its caller. The formatter is also tested alone, with cases for
 * alignment, digit counts, rounding and malformed input.
 */
#include "lumenfox/utils/c_debug.hpp"

#include <gtest/gtest.h>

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

TEST_F(CDebugTest, EveryFormTagsItsLineAndKeepsItsLevelAndContext) {
    engine::GameObject& radio = world().CreateGameObject("Radio");
    CDebug::Log("started", ELogType::Network);
    CDebug::Log("tuned", &radio, ELogType::Audio);
    CDebug::LogWarning("muted", ELogType::Audio);
    CDebug::LogWarning("crackle", &radio, ELogType::Audio);
    CDebug::LogError("lost", ELogType::Network);
    CDebug::LogError("broken", &radio, ELogType::Physics);
    CDebug::LogFormat("{0} items", ELogType::Logic, 3);
    // The context comes first and the category sits between the format and its arguments, so 3 and
    // 18 fill {0} and {1}.
    CDebug::LogFormat(&radio, "{0}/{1}", ELogType::GUI, 3, 18);
    // The LogErrorFormat calls take no category, and their lines carry no tag.
    CDebug::LogErrorFormat("code {0}", 42);
    CDebug::LogErrorFormat(&radio, "{0} failed", "save");

    struct Expected {
        engine::LogType type;
        const char* message;
        const char* context;
    };
    // The rows follow the order of the calls above, since they are compared by index. An empty
    // context stands for a call without an object.
    const std::vector<Expected> expected = {
        {engine::LogType::Info, "[Network] started", ""},   {engine::LogType::Info, "[Audio] tuned", "Radio"},
        {engine::LogType::Warning, "[Audio] muted", ""},    {engine::LogType::Warning, "[Audio] crackle", "Radio"},
        {engine::LogType::Error, "[Network] lost", ""},     {engine::LogType::Error, "[Physics] broken", "Radio"},
        {engine::LogType::Info, "[Logic] 3 items", ""},     {engine::LogType::Info, "[GUI] 3/18", "Radio"},
        {engine::LogType::Error, "code 42", ""},            {engine::LogType::Error, "save failed", "Radio"},
    };
    // Stops the test on a wrong count, so the loop cannot index past the end of the log.
    ASSERT_EQ(Log().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Log()[i].type, expected[i].type) << i;
        EXPECT_EQ(Log()[i].message, expected[i].message) << i;
        EXPECT_EQ(Log()[i].context, expected[i].context) << i;
    }
}

TEST_F(CDebugTest, EveryCategoryIsTaggedWithItsMemberName) {
    const std::vector<std::pair<ELogType, std::string>> names = {
        {ELogType::Assert, "Assert"},   {ELogType::Error, "Error"},   {ELogType::Exception, "Exception"},
        {ELogType::Warning, "Warning"}, {ELogType::System, "System"}, {ELogType::Log, "Log"},
        {ELogType::AI, "AI"},           {ELogType::Audio, "Audio"},   {ELogType::Content, "Content"},
        {ELogType::Logic, "Logic"},     {ELogType::GUI, "GUI"},       {ELogType::Input, "Input"},
        {ELogType::Network, "Network"}, {ELogType::Physics, "Physics"},
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The table is in numeric order, so this fixes the values 0 to 13 as well as the names.
        EXPECT_EQ(static_cast<int>(names[i].first), static_cast<int>(i));
        EXPECT_EQ(CDebug::Tag(names[i].first), "[" + names[i].second + "] ");
    }
    // A value without a name gives empty brackets instead of an error.
    EXPECT_EQ(CDebug::Tag(static_cast<ELogType>(99)), "[] ");
}

TEST_F(CDebugTest, ExceptionsPassUnchangedAndAssertionsWriteNothing) {
    CDebug::LogException(std::runtime_error("boom"));
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].type, engine::LogType::Exception);
    // The text is the exception's type name followed by what(), with no category tag.
    EXPECT_EQ(Log()[0].message, "std::runtime_error: boom");

    // None of the calls down to Break may add a line or stop the test, even with a false
    // condition.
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
    auto format = [](std::string_view f, std::vector<FormatArg> args) { return CompositeFormat(f, args); };
    EXPECT_EQ(format("{0} items", {std::int64_t{3}}), "3 items");
    EXPECT_EQ(format("{1}-{0}-{1}", {std::string("a"), std::string("b")}), "b-a-b");
    EXPECT_EQ(format("{{literal}} {0}", {true}), "{literal} True");
    // A positive width pads on the left, a negative one on the right: 42 in five columns gets
    // three spaces.
    EXPECT_EQ(format("[{0,5}|{0,-5}]", {std::int64_t{42}}), "[   42|42   ]");
    // The number after D is a minimum digit count that leaves out the sign, so -7 becomes -0007
    // and 123 is not cut to two digits.
    EXPECT_EQ(format("{0:D4} {1:D2}", {std::int64_t{-7}, std::uint64_t{123}}), "-0007 123");
    EXPECT_EQ(format("{0:X} {0:x4}", {std::int64_t{255}}), "FF 00ff");
    // F alone means two decimals, and 2.5 with none rounds away from zero to 3.
    EXPECT_EQ(format("{0:F} {0:F0} {0:F3}", {2.5}), "2.50 3 2.500");
    EXPECT_EQ(format("{0:N1}", {1234567.25}), "1,234,567.3");
    // The stored double for 9.995 lies just below it, so two decimals give 9.99. Rounding -0.25 to
    // no decimals gives 0 without a minus sign.
    EXPECT_EQ(format("{0:F1} {0:F0} {1:F2} {2:F0}", {-0.25, 9.995, 0.4}), "-0.3 0 9.99 0");
    // The rounding carries into a new leading digit.
    EXPECT_EQ(format("{0:F0}", {99.5}), "100");
    EXPECT_EQ(format("{0:E2}", {12345.0}), "1.23E+004");
    EXPECT_EQ(format("{0} {1}", {0.1, 1e21}), "0.1 1e+21");
    // The magnitude of INT64_MIN does not fit in a signed 64-bit integer, so plain negation would
    // overflow here.
    EXPECT_EQ(format("{0:D}", {std::int64_t{INT64_MIN}}), "-9223372036854775808");
}

TEST(CompositeFormat, MalformedFormatsRaiseFormatErrors) {
    const std::vector<FormatArg> one = {std::int64_t{1}};
    // With one argument only index 0 exists, so {1} fails like the unbalanced braces, the missing
    // or non-numeric index, the unknown specifier, the bad width and the oversized digit count.
    for (std::string_view bad : {"{1}", "{", "}", "{x}", "{0:Q}", "{0,abc}", "{}", "{0:D99999}"}) {
        EXPECT_THROW(CompositeFormat(bad, one), engine::FormatError) << bad;
    }
    const std::vector<FormatArg> text = {std::string("t")};
    // A valid specifier still fails on the wrong kind of argument: D refuses text, and X refuses a
    // real number.
    EXPECT_THROW(CompositeFormat("{0:D}", text), engine::FormatError);
    const std::vector<FormatArg> real = {1.5};
    EXPECT_THROW(CompositeFormat("{0:X}", real), engine::FormatError);
    EXPECT_THROW(CDebug::LogFormat("{2}", ELogType::Logic, 1), engine::FormatError);
}

}  // namespace
