#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world_extension.hpp"

namespace engine {

class World;
class WebRequest;

// How every request of a transport is made. TLS peers are always verified; an extra trusted CA
// file adds to the system's bundle and never replaces verification.
struct WebTransportSettings {
    long connectTimeoutSeconds = 10;
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is abandoned.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    long maxRedirects = 5;
    // Bodies larger than this end the request as an error.
    std::uint64_t maxResponseBytes = 64ull * 1024 * 1024;
    // A PEM file of CAs trusted besides the system's; empty for none.
    std::string extraCaFile;
    std::string userAgent = "Zephyrcraft";
};

// The world's web-request facility over libcurl's multi interface: one connection pool for every
// request, driven without blocking once a frame (at the input phase) on the main thread, where
// finished requests complete and call back.
class WebTransport : public WorldExtension {
public:
    explicit WebTransport(World& world);
    // A transport not tied to a frame loop: whoever owns it calls Pump.
    explicit WebTransport(WebTransportSettings settings = {});
    ~WebTransport() override;
    WebTransport(const WebTransport&) = delete;
    WebTransport& operator=(const WebTransport&) = delete;

    const WebTransportSettings& settings() const { return settings_; }
    // Applies to requests started afterwards.
    void settings(WebTransportSettings value) { settings_ = std::move(value); }

    // Moves every transfer on as far as it can without waiting, then completes the finished ones.
    void Pump();
    // Waits up to the timeout for network activity (for loops with no frame to keep, such as
    // tools and benchmarks), then pumps.
    void Wait(std::chrono::milliseconds timeout);
    // Requests in flight.
    std::size_t Active() const { return active_.size(); }

private:
    friend class WebRequest;
    void Start(WebRequest& request);
    void Remove(WebRequest& request);
    void Complete(WebRequest& request, int curlCode);

    World* world_ = nullptr;
    std::uint64_t systemId_ = 0;
    WebTransportSettings settings_;
    void* multi_ = nullptr;
    std::string caBundle_;  // system bundle + extra file, built once per extra file
    std::string caBundleFor_;
    std::vector<std::shared_ptr<WebRequest>> active_;
};

}  // namespace engine
