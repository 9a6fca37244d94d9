// The physics demo run headless as a user runs it: a real process, its printed events checked.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/process_runner.hpp"

namespace {

using Result = testsupport::ProcessRunner::Result;

// Runs the binary with exactly these arguments and collects its output.
Result RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), ZC_APP_BINARY);
    return testsupport::ProcessRunner::Run(std::move(args));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The lines that begin with a prefix.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

// The three numbers of "(x, y, z)" at the end of a line.
std::array<float, 3> Position(const std::string& line) {
    std::array<float, 3> v{};
    const auto open = line.rfind('(');
    if (open == std::string::npos ||
        std::sscanf(line.c_str() + open, "(%f, %f, %f)", &v[0], &v[1], &v[2]) != 3) {
        ADD_FAILURE() << "no position in: " << line;
    }
    return v;
}

TEST(PhysicsDemo, HeadlessRunPrintsEachEventOnceInOrderAndLandsBeyondTheRamp) {
    const Result r = RunTool({"demo", "physics", "--headless"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::vector<std::string> lines = Lines(r.out);

    const auto exits = Starting(lines, "demo physics: trigger exit: Finish at ");
    const auto contacts = Starting(lines, "demo physics: ground contact: Ground");
    const auto landings = Starting(lines, "demo physics: landing position: ");
    const auto ends = Starting(lines, "demo physics: slide-out ended at ");
    ASSERT_EQ(exits.size(), 1u) << r.out;
    ASSERT_EQ(contacts.size(), 1u) << r.out;
    ASSERT_EQ(landings.size(), 1u) << r.out;
    ASSERT_EQ(ends.size(), 1u) << r.out;

    // In the order of the run: off the ramp, onto the ground, then resting.
    std::vector<std::string> order;
    for (const auto& line : lines) {
        if (line == exits[0] || line == contacts[0] || line == landings[0] || line == ends[0]) order.push_back(line);
    }
    EXPECT_EQ(order, (std::vector<std::string>{exits[0], contacts[0], landings[0], ends[0]})) << r.out;

    // The ramp ends near z = 21; the flight carries the character well past it, onto the ground's top.
    const auto left = Position(exits[0]);
    const auto landed = Position(landings[0]);
    EXPECT_GT(left[2], 20.0f) << r.out;
    EXPECT_LT(left[2], 23.0f) << r.out;
    EXPECT_GT(landed[2], left[2] + 10.0f) << r.out;
    EXPECT_NEAR(landed[1], 0.0f, 0.3f) << r.out;
    EXPECT_EQ(r.out.find("Exception"), std::string::npos) << r.out;
}

TEST(PhysicsDemo, TooFewFramesToLandIsAnErrorAndBadOptionsAreRefused) {
    Result r = RunTool({"demo", "physics", "--headless", "--frames", "30"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("had not landed after 30 frames"), std::string::npos) << r.out;

    // A screenshot asked for and not written is a failure too, even when the run went well.
    r = RunTool({"demo", "physics", "--headless", "--screenshot", "/tmp/never.png"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("demo physics: no display, no screenshot written"), std::string::npos) << r.out;

    r = RunTool({"demo", "physics", "--headless", "--frames", "0"});
    EXPECT_NE(r.exitCode, 0) << r.out;
    r = RunTool({"demo", "physics", "--headless", "--screenshot-every", "-3"});
    EXPECT_NE(r.exitCode, 0) << r.out;
}

}  // namespace
