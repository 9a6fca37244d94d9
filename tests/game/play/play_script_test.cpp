/*
 * Checks the parser that turns a play script into a list of steps, one per line, and the lookup of
 * keys by name. One test reads a script with every kind of step, another feeds in bad lines one at
 * a time and checks the error, and the last tries key names directly.
 */
#include "game/play/play_script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zephyrcraft::ParseScript;
using Zephyrcraft::ScriptError;
using Zephyrcraft::ScriptStep;
using Kind = Zephyrcraft::ScriptStep::Kind;

TEST(PlayScript, ReadsEveryStepWithItsLineAndSkipsCommentsAndBlanks) {
    // Thirteen lines give eleven steps, since the comment and the blank line give none but still
    // count for line numbers. The script also mixes in leading spaces, a trailing comment, a
    // carriage return and a last line without a line feed.
    const std::vector<ScriptStep> steps = ParseScript(
        "# a whole run\n"
        "click TapToSlideButton\n"
        "\n"
        "  click GameOver/CollectButton   # the plain reward\n"
        "key t\n"
        "key Escape\n"
        "tap\n"
        "hold 1.5\n"
        "wait 0\r\n"
        "until landing\n"
        "until game_over 5\n"
        "shot run.png\n"
        "quit");
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_EQ(steps[0].kind, Kind::Click);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[0].screen, "");
    EXPECT_EQ(steps[0].name, "TapToSlideButton");
    EXPECT_EQ(steps[1].line, 4);
    // The kept text has lost its indentation and its trailing comment.
    EXPECT_EQ(steps[1].text, "click GameOver/CollectButton");
    EXPECT_EQ(steps[1].screen, "GameOver");
    EXPECT_EQ(steps[1].name, "CollectButton");
    EXPECT_EQ(steps[2].key, engine::KeyCode::T);
    EXPECT_EQ(steps[3].key, engine::KeyCode::Escape);
    EXPECT_EQ(steps[4].kind, Kind::Tap);
    EXPECT_EQ(steps[5].kind, Kind::Hold);
    EXPECT_DOUBLE_EQ(steps[5].seconds, 1.5);
    EXPECT_EQ(steps[6].kind, Kind::Wait);
    EXPECT_EQ(steps[6].seconds, 0.0);
    EXPECT_EQ(steps[7].kind, Kind::Until);
    EXPECT_EQ(steps[7].name, "landing");
    // An until step without a number gets the default limit; the next one sets its own.
    EXPECT_EQ(steps[7].seconds, Zephyrcraft::kUntilWaitSeconds);
    EXPECT_EQ(steps[8].seconds, 5.0);
    EXPECT_EQ(steps[9].kind, Kind::Shot);
    EXPECT_EQ(steps[9].name, "run.png");
    EXPECT_EQ(steps[10].kind, Kind::Quit);
    EXPECT_EQ(steps[10].line, 13);
}

TEST(PlayScript, RefusesALineThatIsNotAStepNamingTheLine) {
    struct Case {
        const char* line;
        const char* says;
    };
    // Text such as "inf", "nan" or "1s" can pass a lenient number parser in whole or in part, so
    // each is tried here. The wanted text is only a part of the message.
    const Case cases[] = {
        {"jump", "unknown step \"jump\""},
        {"click", "usage: click NAME"},
        {"click a b", "usage: click NAME"},
        {"click a/b/c", "one slash"},
        {"click /CollectButton", "one slash"},
        {"click GameOver/", "one slash"},
        {"key", "usage: key K"},
        {"key F13", "no key is called \"F13\""},
        {"key tt", "no key is called \"tt\""},
        {"tap now", "usage: tap"},
        {"hold", "usage: hold SECONDS"},
        {"hold -1", "hold wants seconds"},
        {"hold 1s", "hold wants seconds"},
        {"wait inf", "wait wants seconds"},
        {"wait nan", "wait wants seconds"},
        {"until", "usage: until EVENT"},
        {"until touchdown", "no report event is called \"touchdown\"; the events are: screen, run_start"},
        {"until landing soon", "until wants seconds"},
        {"shot", "usage: shot FILE"},
        {"quit now", "usage: quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            // The bad line stands third, after a step and a comment, so the reported 3 shows that
            // lines are counted rather than steps.
            ParseScript(std::string("tap\n# fine so far\n") + c.line + "\ntap\n");
            ADD_FAILURE() << "read";
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.line(), 3);
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // the prefix.
            EXPECT_EQ(what.rfind("line 3: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(PlayScript, NamesKeysInAnyCase) {
    using engine::KeyCode;
    // Digits map to the Alpha keys, and "back" is a second name for Escape. Function keys run from
    // F1 to F12: F0 is refused here and F13 in the test above. An unknown or empty name gives an
    // empty result rather than an exception.
    EXPECT_EQ(Zephyrcraft::KeyFromName("a"), KeyCode::A);
    EXPECT_EQ(Zephyrcraft::KeyFromName("O"), KeyCode::O);
    EXPECT_EQ(Zephyrcraft::KeyFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(Zephyrcraft::KeyFromName("back"), KeyCode::Escape);
    EXPECT_EQ(Zephyrcraft::KeyFromName("ENTER"), KeyCode::Return);
    EXPECT_EQ(Zephyrcraft::KeyFromName("f12"), KeyCode::F12);
    EXPECT_EQ(Zephyrcraft::KeyFromName("F1"), KeyCode::F1);
    EXPECT_FALSE(Zephyrcraft::KeyFromName("F0"));
    EXPECT_FALSE(Zephyrcraft::KeyFromName("?"));
    EXPECT_FALSE(Zephyrcraft::KeyFromName(""));
}

}  // namespace
