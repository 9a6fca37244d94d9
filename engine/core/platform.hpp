#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How the device reaches the internet, as far as the machine can tell.
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Services of the machine the game runs on. Each has a replaceable part so that tests and later
// modules can stand in where the real thing cannot run; the parts are the current world's.
// Main thread only.
class Platform {
public:
    // Starts argv[0] (looked up on PATH) with argv[1..] as its arguments, without a shell and
    // without waiting for it; raises std::system_error when it cannot be started.
    using Launcher = std::function<void(const std::vector<std::string>& argv)>;
    // Makes the device vibrate.
    using VibrateHandler = std::function<void()>;
    // The current instant.
    using ClockSource = std::function<std::chrono::system_clock::time_point()>;

    Platform() = delete;

    // What replaces the real thing, one set per world (WorldContext::platform); empty parts use it.
    struct Handlers {
        Launcher launcher;
        VibrateHandler vibrate;
        std::optional<NetworkReachability> reachability;
        ClockSource clock;
    };

    // Opens an address in the desktop's browser or handler (xdg-open). An empty address, or one
    // that xdg-open would take for an option (leading '-'), is refused with a warning line; a
    // failure to start is a warning too.
    static void OpenURL(std::string_view url);
    // Replaces how programs are started; nullptr restores the real launcher.
    static void SetLauncher(Launcher launcher);
    // The real launcher: posix_spawnp, the child reaped in the background so none is left a zombie.
    static void SpawnDetached(const std::vector<std::string>& argv);

    // Vibrates the device through the current world's handler, else the default handler: the
    // audio module installs the controller rumble there (the line "Vibrate" and a rumble of the
    // first attached game controller); without one the line is all.
    static void Vibrate();
    // Replaces what Vibrate does in the current world; nullptr restores the default handler.
    static void SetVibrateHandler(VibrateHandler handler);
    // The process-wide handler Vibrate falls back on; a module below the game installs it once.
    static void SetDefaultVibrateHandler(VibrateHandler handler);

    // Whether a network interface other than loopback is up, from /sys/class/net.
    static NetworkReachability InternetReachability();
    // Forces what InternetReachability answers; nullopt reads the machine again.
    static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);
    // Reachability read from a directory laid out like /sys/class/net: a wired or wireless
    // interface that is up counts first, then a mobile broadband one (DEVTYPE=wwan).
    static NetworkReachability ReachabilityFrom(const std::filesystem::path& netClassDir);

    // The current instant; local wall-clock time is this plus UtcOffset().
    static std::chrono::system_clock::time_point LocalNow();
    // Offset of local time from UTC at LocalNow(), honouring TZ changes made while running.
    static std::chrono::seconds UtcOffset();
    // Replaces the clock LocalNow reads; nullptr restores the system clock.
    static void SetClock(ClockSource clock);
};

}  // namespace engine
