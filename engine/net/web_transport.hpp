#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world_extension.hpp"

namespace engine {

class World;
class WebRequest;

// How every request of a transport is made. TLS peers are always verified. The trusted CAs are
// those of the file SSL_CERT_FILE names when it is set and not empty (it replaces the system's
// bundle and CA folder), else the system's; the extra CA file adds to them. A file named by either
// that cannot be read fails the request as "Cannot read the trusted CA file <path>".
struct WebTransportSettings {
    long connectTimeoutSeconds = 10;
    // The longest a request may take from its start to its last byte, redirects included; a
    // longer one ends as a connection error (zero: no limit).
    std::chrono::milliseconds totalTimeout{30000};
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds is abandoned.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    long maxRedirects = 5;
    // Bodies larger than this end the request as an error.
    std::uint64_t maxResponseBytes = 64ull * 1024 * 1024;
    // A downloaded picture whose header gives a larger size is refused before it is decoded.
    int maxPictureWidth = 4096;
    int maxPictureHeight = 4096;
    // A PEM file of CAs trusted besides the system's; empty for none.
    std::string extraCaFile;
    std::string userAgent = "Zephyrcraft";
};

// The world's web-request facility over libcurl's multi interface: one connection pool for every
// request, driven without blocking once a frame (at the input phase) on the main thread, where
// finished requests complete and call back.
//
// Only http and https addresses go out; redirects are followed (never from https to plain
// http), bodies are held to a size and every request to a total time. A method that is no token
// of the HTTP grammar, or a header with a line break or NUL in its name or value, refuses the
// request before it goes out, its error naming the header, never its value. A picture download
// is checked against the picture limit from its header and decoded on a worker thread
// (DownloadHandler::BackgroundWork); the request completes on the main thread at a later pump.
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
    // Requests in flight (their pictures being decoded included).
    std::size_t Active() const { return active_.size() + decoding_.size() + refused_.size(); }

private:
    friend class WebRequest;
    void Start(WebRequest& request);
    void Remove(WebRequest& request);
    void Complete(WebRequest& request, int curlCode);
    // Ends a request that cannot go out; it completes (and calls back) at the next pump.
    void Refuse(WebRequest& request, std::string error);
    // Completes the requests whose background work is done.
    void FinishBackgroundWork();
    static void CallBack(WebRequest& request);

    World* world_ = nullptr;
    std::uint64_t systemId_ = 0;
    WebTransportSettings settings_;
    void* multi_ = nullptr;
    std::string caBundle_;     // the base bundle + the extra file, built once per pair of files
    std::string caBundleFor_;  // which pair
    std::string caError_;      // why that pair cannot be used
    std::vector<std::shared_ptr<WebRequest>> active_;
    // Requests that could not go out and why: they end (and call back) at the next pump.
    std::vector<std::pair<std::shared_ptr<WebRequest>, std::string>> refused_;
    struct BackgroundJob {
        std::shared_ptr<WebRequest> request;
        std::future<std::string> work;
    };
    std::vector<BackgroundJob> decoding_;
    // Work of aborted requests, let finish on its own (it holds only its handler).
    std::vector<std::future<std::string>> abandoned_;
};

}  // namespace engine
