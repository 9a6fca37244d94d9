#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Runs programs the way a user does, as a real process, but without a shell in between: the
// arguments reach the program exactly as given.
class ProcessRunner {
public:
    // What a finished process left behind.
    struct Result {
        int exitCode = -1;  // -1 when it could not be started or did not exit normally
        std::string out;    // stdout and stderr together, in the order they were written
    };

    // Runs args[0] (looked up on PATH unless it holds a slash) with the rest as its arguments, in
    // the test's environment with extraEnv ("NAME=value") replacing entries of the same name. Its
    // debug log goes to a folder of the tests' (XDG_STATE_HOME) unless extraEnv names another.
    static Result Run(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {});

    // The executable of that name on PATH, or empty when there is none.
    static std::string FindOnPath(const std::string& name);

    // The lines of out that start with prefix, without it, in order (a demo's own journal).
    static std::vector<std::string> LinesAfter(const std::string& out, const std::string& prefix);
};

}  // namespace testsupport
