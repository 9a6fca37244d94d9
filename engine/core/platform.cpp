#include "engine/core/platform.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <exception>
#include <fstream>
#include <system_error>
#include <thread>

#include "engine/core/debug.hpp"
#include "engine/core/world_context.hpp"

extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {

Platform::Handlers& State() { return WorldContext::Current().platform; }

// Set once by the module that can vibrate (the audio module's controller rumble), read by every
// world: the device is the process's.
Platform::VibrateHandler& DefaultVibrate() {
    static Platform::VibrateHandler handler;
    return handler;
}

// Gives an empty string when the file cannot be read, so an interface without a readable operstate
// counts as not up.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool IsWwan(const fs::path& interfaceDir) {
    std::ifstream in(interfaceDir / "uevent");
    std::string line;
    while (std::getline(in, line))
        if (line == "DEVTYPE=wwan") return true;
    return false;
}

}  // namespace

void Platform::OpenURL(std::string_view url) {
    if (url.empty()) {
        Debug::LogWarning("OpenURL: refused an empty address");
        return;
    }
    // The opener would take a leading '-' as an option instead of an address.
    if (url.front() == '-') {
        Debug::LogWarning("OpenURL: refused \"" + std::string(url) + "\": an address may not begin with '-'");
        return;
    }
    std::vector<std::string> argv{"xdg-open", std::string(url)};
    try {
        if (State().launcher)
            State().launcher(argv);
        else
            SpawnDetached(argv);
    } catch (const std::exception& error) {
        Debug::LogWarning("OpenURL: could not open \"" + std::string(url) + "\": " + error.what());
    }
}

void Platform::SetLauncher(Launcher launcher) { State().launcher = std::move(launcher); }

void Platform::SpawnDetached(const std::vector<std::string>& args) {
    if (args.empty()) throw std::system_error(EINVAL, std::generic_category(), "nothing to start");
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // posix_spawnp wants non-const pointers. They point into the strings of args, which must stay
    // alive and unchanged until the call returns.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // The child starts with no blocked signals and default handling of every signal, whatever
    // the game (or a library it uses) ignores or blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags the mask and the default set stored above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawnp returns its error code instead of setting errno, so rc goes straight into the
    // exception.
    if (rc != 0) throw std::system_error(rc, std::generic_category(), "cannot start " + args[0]);

    // Reaped in the background: the opener may run for as long as the browser does.
    try {
        // The thread captures pid by value because it outlives this call. waitpid is repeated only
        // when a signal interrupts it.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // The program did start; without a thread it stays a zombie until the game exits.
    }
}

void Platform::Vibrate() {
    if (State().vibrate)
        State().vibrate();
    else if (DefaultVibrate())
        DefaultVibrate()();
    else
        Debug::Log("Vibrate");
}

void Platform::SetVibrateHandler(VibrateHandler handler) { State().vibrate = std::move(handler); }

void Platform::SetDefaultVibrateHandler(VibrateHandler handler) { DefaultVibrate() = std::move(handler); }

NetworkReachability Platform::InternetReachability() {
    if (State().reachability) return *State().reachability;
    return ReachabilityFrom("/sys/class/net");
}

void Platform::SetReachabilityOverride(std::optional<NetworkReachability> reachability) {
    State().reachability = reachability;
}

NetworkReachability Platform::ReachabilityFrom(const fs::path& netClassDir) {
    bool carrier = false;
    std::error_code error;
    // An unreadable directory reads as no network rather than failing the caller.
    for (fs::directory_iterator it(netClassDir, error), end; !error && it != end; it.increment(error)) {
        const fs::path& interfaceDir = it->path();
        if (interfaceDir.filename() == "lo") continue;
        if (FirstLine(interfaceDir / "operstate") != "up") continue;
        // One non-cellular interface that is up settles the answer, while a cellular one is only
        // remembered. With both up the result is the local network, whichever the directory lists
        // first.
        if (!IsWwan(interfaceDir)) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

std::chrono::system_clock::time_point Platform::LocalNow() {
    return State().clock ? State().clock() : std::chrono::system_clock::now();
}

std::chrono::seconds Platform::UtcOffset() {
    // localtime_r need not look at TZ again by itself; tzset makes it.
    tzset();
    // The offset is the one in force at LocalNow, so a replaced clock also decides whether
    // daylight saving time applies.
    std::time_t now = std::chrono::system_clock::to_time_t(LocalNow());
    std::tm local{};
    if (!localtime_r(&now, &local)) return std::chrono::seconds(0);
    // Seconds east of UTC: two hours ahead gives 7200, and zones to the west are negative.
    return std::chrono::seconds(local.tm_gmtoff);
}

void Platform::SetClock(ClockSource clock) { State().clock = std::move(clock); }

}  // namespace engine
