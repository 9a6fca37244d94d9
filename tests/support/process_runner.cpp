#include "tests/support/process_runner.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testsupport {

namespace {

// The part of "NAME=value" up to and including the '=' (empty without one).
std::string EnvName(const std::string& entry) { return entry.substr(0, entry.find('=') + 1); }

}  // namespace

ProcessRunner::Result ProcessRunner::Run(std::vector<std::string> args, const std::vector<std::string>& extraEnv) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The extra entries replace inherited ones of the same name (a shell keeps the last duplicate).
    std::vector<std::string> envText(extraEnv);
    // The runs' debug logs go to a folder of the tests', not the user's state folder.
    bool stateNamed = false;
    for (const auto& extra : extraEnv) stateNamed = stateNamed || EnvName(extra) == "XDG_STATE_HOME=";
    if (!stateNamed)
        envText.push_back("XDG_STATE_HOME=" + (std::filesystem::temp_directory_path() / "zc_tests_state").string());
    const std::vector<std::string> given = envText;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        bool replaced = false;
        for (const auto& extra : given) replaced = replaced || EnvName(entry) == EnvName(extra);
        if (!replaced) envText.push_back(std::move(entry));
    }
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Both ends close on exec: the child gets the write end only as its stdout and stderr. A write
    // end left open under its own number would pass on to whatever the child starts in the
    // background (xvfb-run's X server) and hold the pipe open after the child has exited.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {-1, "pipe failed"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    Result result;
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    while ((n = read(fds[0], buffer.data(), buffer.size())) > 0) {
        result.out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (spawned != 0) return {-1, "spawn failed"};
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ProcessRunner::FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    // For "/bin:/usr/bin", 13 characters long, start goes 0, 5, 14 and the loop ends.
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        // An empty PATH piece leaves the bare name with no parent path, and is skipped rather than
        // read as the current folder.
        if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

std::vector<std::string> ProcessRunner::LinesAfter(const std::string& out, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Matches only at the start of the line.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

}  // namespace testsupport
