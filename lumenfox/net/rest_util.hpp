#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/coroutine.hpp"
#include "engine/core/object.hpp"
#include "engine/net/web_request.hpp"
#include "lumenfox/net/web_request_builder.hpp"

namespace Lumenfox {

// What an error callback is told about a failed call.
struct RestCallError {
    std::string Raw;
    std::int64_t Code = 0;
    std::string Error;
    std::string Description;
    std::map<std::string, std::string> Headers;
};

// A queue of REST calls sent one at a time, in order, by a timed sequence on a host component;
// answers are sorted into success (200, 201) and error. Each call: at the end of a frame it is
// sent and awaited, sorted, and an error's body read. A call that fails to get through (the
// transport's total time limit among the causes) logs the warning "Call <address> failed: <why>"
// and goes to its error callback; an error body is logged bounded and escaped; a throwing
// callback is logged. In every case the queue goes on.
class RestUtil {
public:
    using OnCompletion = std::function<void(engine::DownloadHandler&)>;
    using OnError = std::function<void(const RestCallError&)>;

    static constexpr long HttpOk = 200;
    static constexpr long HttpCreated = 201;

    // A new queue whose sequence runs on the host, started at once.
    static std::unique_ptr<RestUtil> Initialize(engine::Component& host);
    ~RestUtil();
    RestUtil(const RestUtil&) = delete;
    RestUtil& operator=(const RestUtil&) = delete;

    // Queues a call and returns its number (0, 1, 2, ...). Both callbacks are required.
    int Send(WebRequestBuilder builder, OnCompletion onCompletion, OnError onError);
    // Starts the sequence unless it was started before.
    void Start();
    // The sequence ends after the next call that completes.
    void StopGracefully();
    // Ends the sequence at once, abandoning the call in progress (no callback); it never starts again.
    void ForceStop();

    // About the call in progress (null, false or 0 when there is none).
    engine::WebRequest* CurrentRequest() const;
    bool Uploading() const;
    float Progress() const;
    std::uint64_t TransmittedBytes() const;
    // Calls waiting behind the current one.
    std::size_t Queued() const { return callQueue_.size(); }
    bool Running() const;

    // The error record of a finished request, from its body as the backend writes errors.
    static RestCallError MakeError(const engine::WebRequest& request);

private:
    struct Call {
        WebRequestBuilder Builder;
        OnCompletion onCompletion;
        OnError onError;
        std::shared_ptr<engine::WebRequest> Request;
    };

    explicit RestUtil(engine::Component& host) : host_(&host) {}
    engine::Coroutine Run();

    engine::Ref<engine::Component> host_;
    std::deque<Call> callQueue_;
    int callCounter_ = 0;
    engine::CoroutineHandle sequence_;
    bool started_ = false;
    bool forceStopped_ = false;
    std::optional<Call> currentCall_;
    bool endGracefully_ = false;
    // The sequence's life: a sequence outliving its queue stops at its next step.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Lumenfox
