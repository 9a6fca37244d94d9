// The runner the tool tests start the executable with: the child's output pipe must reach the
// child only as its stdout and stderr, or a process it leaves running (xvfb-run's X server)
// holds the pipe open and the test waits for ever.
#include "tests/support/process_runner.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace {

using testsupport::ProcessRunner;

TEST(ProcessRunner, TheOutputPipeReachesTheChildOnlyAsItsStdoutAndStderr) {
    // The shell lists what each of its open descriptors is; `ls` itself runs with the same set.
    const ProcessRunner::Result r = ProcessRunner::Run({"sh", "-c", "for f in /proc/$$/fd/*; do echo \"${f##*/} $(readlink $f)\"; done"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::map<std::string, std::string> targets;  // descriptor -> what it is
    std::istringstream lines(r.out);
    std::string fd, target;
    while (lines >> fd >> target) targets[fd] = target;
    ASSERT_EQ(targets["1"].rfind("pipe:", 0), 0u) << r.out;
    EXPECT_EQ(targets["2"], targets["1"]) << r.out;
    // Descriptors the test process itself inherited may be pipes too, but none is the output pipe.
    for (const auto& [number, what] : targets) {
        if (number == "1" || number == "2") continue;
        EXPECT_NE(what, targets["1"]) << "descriptor " << number << " is the output pipe too:\n" << r.out;
    }
}

}  // namespace
