// `zephyrcraft play` stopped by a termination signal ends its world the normal way, and the game
// hears that it goes to the background first: the time of leaving is saved.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/preferences.hpp"
#include "game/foundation/constant.hpp"
#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

TEST(PlaySignal, ATerminatedRunEndsItsLoopAndReportsNormally) {
    const std::string timeout = testsupport::ProcessRunner::FindOnPath("timeout");
    if (timeout.empty()) GTEST_SKIP() << "no timeout program to send the signal";
    testsupport::TempDir dir("zc_play_signal");
    // Far more frames than three seconds run; the signal comes first, late enough that a loaded
    // machine has started the game and installed its handlers. --foreground sends the one signal to
    // the game alone (without it timeout also signals the whole process group, and a second signal
    // before the loop has answered the first rightly ends the game at once). --preserve-status
    // passes on the game's own exit status (128 + 15 had the signal killed it).
    testsupport::ProcessRunner::Result r =
        testsupport::ProcessRunner::Run({timeout, "--foreground", "--preserve-status", "-s", "TERM", "3", ZC_APP_BINARY, "play",
                                         "--headless", "--frames", "2000000000", "--save", (dir / "save.db").string()});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("play: "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("2000000000 frames"), std::string::npos) << r.out;
    auto save = engine::Preferences::OpenReadOnly(dir / "save.db");
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->GetString(Zephyrcraft::Constant::LAST_PLAY_TIME, "").empty()) << r.out;
}

}  // namespace
