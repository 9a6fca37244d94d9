#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// The folder of the loopback peers (node scripts, their npm packages and fixtures).
inline std::filesystem::path PeersDir() { return std::filesystem::path(ZC_SOURCE_DIR) / "tests" / "peers"; }

// A peer server run as a child process for the length of a test: started with an argument list
// (no shell), ready once it printed "PORT <n>", killed when the object goes.
class PeerProcess {
public:
    // Starts `node <script> args...` from the peers folder and waits for its ready line: "PORT <n>"
    // for a server, or another line a tool prints once (read back with readyLine()).
    static PeerProcess Node(const std::string& script, std::vector<std::string> args = {}, std::string ready = "PORT ") {
        if (!std::filesystem::exists(PeersDir() / "node_modules"))
            throw std::runtime_error("The test peers' npm packages are missing: run scripts/setup.sh");
        std::vector<std::string> argv{"node", (PeersDir() / script).string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return PeerProcess(std::move(argv), std::move(ready));
    }

    explicit PeerProcess(std::vector<std::string> args, std::string ready = "PORT ") : args_(std::move(args)), ready_(std::move(ready)) {
        Start();
    }
    PeerProcess(PeerProcess&& other) noexcept
        : args_(std::move(other.args_)), ready_(std::move(other.ready_)), readyLine_(std::move(other.readyLine_)), pid_(other.pid_),
          out_(other.out_), port_(other.port_) {
        other.pid_ = -1;
        other.out_ = -1;
    }
    PeerProcess& operator=(PeerProcess&&) = delete;
    ~PeerProcess() { Kill(); }

    int port() const { return port_; }
    const std::string& readyLine() const { return readyLine_; }
    pid_t pid() const { return pid_; }
    std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Ends the process at once, as a crash would.
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGCONT);
            ::kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        if (out_ >= 0) close(out_);
        out_ = -1;
    }
    // Starts the same program again on the same port.
    void Restart() {
        Kill();
        if (args_.size() >= 3) args_[2] = std::to_string(port_);
        else args_.push_back(std::to_string(port_));
        Start();
    }
    // Freezes the process (it stops answering anything) or lets it go on.
    void Pause() { ::kill(pid_, SIGSTOP); }
    void Resume() { ::kill(pid_, SIGCONT); }

private:
    void Start() {
        std::vector<char*> argv;
        for (auto& a : args_) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        // Close-on-exec: the peer gets the write end only as its stdout, and no later child inherits either end.
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
        if (spawned != 0) {
            pid_ = -1;
            throw std::runtime_error("Cannot start " + args_[0]);
        }
        // The ready line, within thirty seconds.
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (text.find('\n') == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{out_, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                Kill();
                throw std::runtime_error("Peer did not start: " + args_[1]);
            }
            char buffer[256];
            ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) {
                Kill();
                throw std::runtime_error("Peer ended before it listened: " + args_[1] + " " + text);
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        readyLine_ = text.substr(0, text.find('\n'));
        if (readyLine_.rfind(ready_, 0) != 0) {
            Kill();
            throw std::runtime_error("Peer said: " + text);
        }
        if (ready_ == "PORT ") port_ = std::stoi(readyLine_.substr(5));
    }

    std::vector<std::string> args_;
    std::string ready_;
    std::string readyLine_;
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
