/*
 * Checks how the window's size and fullscreen flag are kept between runs in a JSON file next to
 * the save. The tests cover the path derived from the save's, a write followed by a read, and the
 * refusal of damaged text. Those that touch the disk work in a temporary folder of their own.
 */
#include "game/play/window_state.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace {

using Zephyrcraft::ReadWindowState;
using Zephyrcraft::WindowState;
using Zephyrcraft::WindowStatePath;
using Zephyrcraft::WriteWindowState;

TEST(WindowStateTest, LivesBesideTheSaveAndNotForAnInMemoryOne) {
    EXPECT_EQ(WindowStatePath("/home/p/.local/share/zephyrcraft/save.db"),
              std::filesystem::path("/home/p/.local/share/zephyrcraft/save.window.json"));
    // A save without a file gives an empty path.
    EXPECT_TRUE(WindowStatePath(":memory:").empty());
    EXPECT_TRUE(WindowStatePath("").empty());
}

TEST(WindowStateTest, WhatIsWrittenReadsBackAndReplacesTheLastState) {
    testsupport::TempDir dir("zc_window");
    const auto path = dir / "save.window.json";
    EXPECT_FALSE(ReadWindowState(path)) << "no file yet: nothing remembered";
    ASSERT_TRUE(WriteWindowState(path, {1600, 900, true}));
    // Differs from the first state in every field, so a value left over from the first write fails
    // a check below.
    ASSERT_TRUE(WriteWindowState(path, {1920, 1080, false}));
    const auto state = ReadWindowState(path);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->width, 1920);
    EXPECT_EQ(state->height, 1080);
    EXPECT_FALSE(state->fullscreen);
    EXPECT_FALSE(std::filesystem::exists(dir / "save.window.json.tmp"));
    // A missing folder is not created; the write reports it by returning false.
    EXPECT_FALSE(WriteWindowState(dir / "no-such-folder" / "save.window.json", {540, 960, false}));
}

// A damaged or hand-edited file is ignored with its reason, never taken for a window.
TEST(WindowStateTest, ADamagedFileIsIgnoredWithItsReason) {
    // The reason is only a fragment to be found in the full message.
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The last case is blank text, which would also fail as JSON; expecting "too large" means the
    // size is checked before the parse. The huge width does not fit in 32 bits and must still be
    // reported as outside.
    const Case cases[] = {
        {"empty", "", "not a JSON object"},
        {"cut short", R"({"width": 1600, "hei)", "not a JSON object"},
        {"an array", "[1600, 900]", "not a JSON object"},
        {"text size", R"({"width": "1600", "height": 900})", "whole numbers"},
        {"fractional size", R"({"width": 1600.5, "height": 900})", "whole numbers"},
        {"no height", R"({"width": 1600})", "whole numbers"},
        {"too small", R"({"width": 10, "height": 900})", "outside"},
        {"negative", R"({"width": -1600, "height": 900})", "outside"},
        {"huge", R"({"width": 99999999999, "height": 900})", "outside"},
        {"fullscreen as text", R"({"width": 1600, "height": 900, "fullscreen": "yes"})", "true or false"},
        {"too large a file", std::string(8192, ' '), "too large"},
    };
    testsupport::TempDir dir("zc_window");
    const auto path = dir / "save.window.json";
    for (const Case& c : cases) {
        // The unnamed stream closes at the end of the statement, so the text is on disk before it
        // is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        std::string why;
        EXPECT_FALSE(ReadWindowState(path, &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_NE(why.find(path.string()), std::string::npos) << c.name << ": " << why;
    }
}

}  // namespace
