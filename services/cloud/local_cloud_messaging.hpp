#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/cloud/cloud_messaging.hpp"
#include "services/store/side_store.hpp"

namespace Zephyrcraft {

// The desktop's messaging SDK. Its store, a SQLite file beside the save (readable by its owner
// only), keeps the device's registration token, made once from the system's random source, and
// an inbox that the `message send` and `message link` commands write to. After a successful
// dependency check a background thread reads the inbox and hands each new message or link to the
// main thread once. A damaged or foreign store is set aside (with a warning) and a new one made.
class LocalCloudMessaging : public CloudMessaging {
public:
    using Poster = std::function<void(std::function<void()>)>;

    struct Options {
        // Forces the dependency check's result (a setting for trying the failure paths by hand).
        std::optional<DependencyStatus> forcedStatus;
        // How often the inbox is read.
        std::chrono::milliseconds pollInterval{200};
        // Nothing is written while the file system has less than this free (the save's room);
        // smaller than the analytics store's, which stops first. How the free room is read
        // (statvfs unless given) and how often at most.
        std::uint64_t reserveBytes = 2u << 20;
        DiskReserve::FreeSpace freeSpace;
        std::chrono::milliseconds freeSpaceInterval{1000};
    };

    // poster runs a call on the main thread (the world's main-thread queue).
    LocalCloudMessaging(std::filesystem::path store, Poster poster, Options options);
    LocalCloudMessaging(std::filesystem::path store, Poster poster)
        : LocalCloudMessaging(std::move(store), std::move(poster), Options{}) {}
    // Stops the check and the inbox reader without waiting for the next poll.
    ~LocalCloudMessaging() override;

    void CheckAndFixDependenciesAsync(CheckDone done) override;

    // Adds a message or a link to the inbox of a store; raises engine::StoreError when it cannot (a
    // nearly full disk among the reasons: the save keeps that room).
    static void SendMessage(const std::filesystem::path& store, const std::string& from, const std::string& text);
    static void SendLink(const std::filesystem::path& store, const std::string& url);
    // The store's registration token, made on first use.
    static std::string Token(const std::filesystem::path& store);

    static constexpr const char* kSender = "LocalMessaging";

private:
    void PollLoop();
    void StopThreads();

    std::filesystem::path store_;
    Poster poster_;
    Options options_;
    // Read by the inbox thread only, after the constructor.
    DiskReserve reserve_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    bool polling_ = false;
    std::thread check_;
    std::thread poller_;
    // Calls posted to the main thread check it: the SDK may be gone before they run.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Zephyrcraft
