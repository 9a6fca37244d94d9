// The replay file: positions come back as the very pixels they were on any screen, and a file
// cut short reads up to its last whole line.
#include "game/play/replay.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using Zephyrcraft::ReadReplay;
using Zephyrcraft::ReplayHeader;
using Zephyrcraft::ReplayRecorder;

// Binary mode keeps every byte as written, so an offset found in the string is also the offset in
// the file.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes 201 positions per screen in one frame, reads them back, scales them from the reference
// size to pixels and compares the floats exactly.
TEST(ReplayFile, PointerPositionsComeBackExactlyOnAnyScreen) {
    testsupport::TempDir dir("zc_replay_file");
    struct Screen {
        int width, height;
    };
    // The reference shape, half of it, and sizes whose scale to the reference is no short fraction.
    const std::vector<Screen> screens = {{1080, 1920}, {540, 960}, {541, 963}, {1366, 768}, {333, 1001}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        // Seeded anew for each screen, so a failure on one size does not depend on the sizes
        // before it.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> across(0.0f, static_cast<float>(screen.width - 1));
        std::uniform_real_distribution<float> up(0.0f, static_cast<float>(screen.height - 1));
        std::vector<engine::Input::RawEvent> events;
        // The far corner is the edge case, (1079, 1919) on a 1080 x 1920 screen.
        events.push_back({engine::Input::EventKind::MouseMove, 0, false, engine::TouchPhase::Moved,
                          {static_cast<float>(screen.width - 1), static_cast<float>(screen.height - 1)}});
        for (int i = 0; i < 200; ++i)
            events.push_back({engine::Input::EventKind::Touch, i % 3, false, engine::TouchPhase::Moved, {across(random), up(random)}});
        const fs::path path = dir / "positions.replay";
        {
            // The recorder lives in its own block so that it is gone before the file is read. The
            // same path serves each screen.
            ReplayRecorder recorder(path, ReplayHeader{"test", 1, screen.width, screen.height, false, "ok", false, ""});
            // The frame comes first, as the input that follows belongs to it.
            recorder.Frame(0.5);
            recorder.Input(events, "", screen.width, screen.height);
            recorder.End(0, 0);
        }
        const Zephyrcraft::Replay replay = ReadReplay(path);
        ASSERT_EQ(replay.frames.size(), 1u);
        const Zephyrcraft::ReplayFrame& frame = replay.frames.front();
        ASSERT_EQ(frame.positions.size(), events.size());
        int moved = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const float x = Zephyrcraft::FromReference(frame.positions[i].x, screen.width, Zephyrcraft::kReplayReferenceWidth);
            const float y = Zephyrcraft::FromReference(frame.positions[i].y, screen.height, Zephyrcraft::kReplayReferenceHeight);
            // Counts an event once even if both axes are off, and reports one total instead of
            // hundreds of failures.
            moved += x != events[i].position.x || y != events[i].position.y;
            EXPECT_EQ(frame.input[i].code, events[i].code);
        }
        EXPECT_EQ(moved, 0) << "positions that came back as other pixels";
    }
}

TEST(ReplayFile, AFileCutShortReadsUpToItsLastWholeLine) {
    testsupport::TempDir dir("zc_replay_file");
    const fs::path path = dir / "whole.replay";
    {
        ReplayRecorder recorder(path, ReplayHeader{"test", 9, 540, 960, false, "ok", false, ""});
        for (int frame = 1; frame <= 3; ++frame) {
            recorder.Frame(frame / 60.0);
            recorder.Input({{engine::Input::EventKind::Key, 5, true, engine::TouchPhase::Began, {}}}, "ab", 540, 960);
        }
        // The hash and the count close the file; the hash is what the cut copy below must lack.
        recorder.End(0x1234, 2);
    }
    const std::string whole = ReadAll(path);
    const Zephyrcraft::Replay read = ReadReplay(path);
    EXPECT_EQ(read.frames.size(), 3u);
    EXPECT_EQ(read.frames.back().text, "ab");
    EXPECT_EQ(read.reportHash, 0x1234u);
    EXPECT_EQ(read.header.seed, 9u);

    // Cut inside the third frame's clock: two frames, no end.
    const std::size_t third = whole.rfind("\nf ");
    // If nothing were found, npos + 3 would wrap round to 2 and the cut would keep just two
    // characters.
    ASSERT_NE(third, std::string::npos);
    // Three characters past the match keep the line feed, the "f" and the space, so the third
    // frame has begun but has no clock. The temporary stream closes at the end of the statement,
    // before the file is read.
    std::ofstream(dir / "cut.replay", std::ios::binary) << whole.substr(0, third + 3);
    const Zephyrcraft::Replay cut = ReadReplay(dir / "cut.replay");
    EXPECT_EQ(cut.frames.size(), 2u);
    // The end came after the cut, so the hash stays empty, which tells a cut recording from a
    // finished one.
    EXPECT_FALSE(cut.reportHash);

    // Cut inside the header: not a replay that can be played.
    std::ofstream(dir / "header.replay", std::ios::binary) << whole.substr(0, whole.find("save "));
    // Unlike a lost tail, an incomplete header throws instead of giving a shorter replay.
    EXPECT_THROW(ReadReplay(dir / "header.replay"), std::runtime_error);
}

}  // namespace
