/*
 * Runs REST calls one at a time, in the order they were queued, as a coroutine on a host
 * component. Send only appends to callQueue_; Run takes the front call, builds and sends its
 * request, then invokes exactly one of its two callbacks. Since a callback or the host may end
 * this object while Run is suspended or calling out, Run checks a shared alive flag before it
 * touches members again.
 */
#include "lumenfox/net/rest_util.hpp"

#include <exception>
#include <stdexcept>

#include "engine/core/debug.hpp"
#include "engine/core/log_text.hpp"
#include "engine/core/world.hpp"
#include "lumenfox/net/api_responses.hpp"
#include "lumenfox/net/data_converter.hpp"

namespace Lumenfox {

namespace {

// A callback that throws must not end the queue for every call behind it.
template <class F>
void Guarded(F&& call) {
    try {
        // Stops only exceptions derived from std::exception; anything else still leaves through
        // the caller.
        call();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

}  // namespace

std::unique_ptr<RestUtil> RestUtil::Initialize(engine::Component& host) {
    std::unique_ptr<RestUtil> util(new RestUtil(host));
    util->Start();
    return util;
}

// Run holds its own share of alive_, so the flag outlives this object and tells a sequence that
// resumes later not to touch the members.
RestUtil::~RestUtil() {
    *alive_ = false;
    if (auto* host = host_.Get(); host && sequence_) host->StopCoroutine(sequence_);
    if (currentCall_ && currentCall_->Request) currentCall_->Request->Dispose();
}

int RestUtil::Send(WebRequestBuilder builder, OnCompletion onCompletion, OnError onError) {
    // Run invokes the callbacks without testing them, so empty ones are refused here. RestManager
    // wraps its own in lambdas, which lets its callers leave theirs empty.
    if (!onCompletion || !onError) throw std::invalid_argument("RestUtil.Send needs both a completion and an error callback");
    callQueue_.push_back({std::move(builder), std::move(onCompletion), std::move(onError), nullptr});
    return callCounter_++;
}

void RestUtil::Start() {
    // Nothing here clears forceStopped_, so a forced stop is final.
    if (started_ || forceStopped_) return;
    auto* host = host_.Get();
    if (!host) return;
    started_ = true;
    sequence_ = host->StartCoroutine(Run());
}

// Run reads this flag only after finishing a call; calls still queued at that point stay in the
// queue.
void RestUtil::StopGracefully() { endGracefully_ = true; }

// A call still waiting for its answer gets neither callback, and calls behind it stay in
// callQueue_ unsent.
void RestUtil::ForceStop() {
    forceStopped_ = true;
    if (auto* host = host_.Get(); host && sequence_) host->StopCoroutine(sequence_);
    sequence_ = {};
    if (currentCall_ && currentCall_->Request) currentCall_->Request->Dispose();
    currentCall_.reset();
}

bool RestUtil::Running() const {
    auto* host = host_.Get();
    return host && sequence_ && host->world().coroutines().IsRunning(sequence_);
}

engine::WebRequest* RestUtil::CurrentRequest() const { return currentCall_ ? currentCall_->Request.get() : nullptr; }

// Decides which direction Progress and TransmittedBytes report: a POST counts bytes sent, a GET
// bytes received.
bool RestUtil::Uploading() const {
    auto* request = CurrentRequest();
    if (!request) return false;
    const auto& m = request->method();
    return m == "POST" || m == "PUT" || m == "PATCH";
}

float RestUtil::Progress() const {
    auto* request = CurrentRequest();
    if (!request) return 0.0f;
    return Uploading() ? request->uploadProgress() : request->downloadProgress();
}

std::uint64_t RestUtil::TransmittedBytes() const {
    auto* request = CurrentRequest();
    if (!request) return 0;
    return Uploading() ? request->uploadedBytes() : request->downloadedBytes();
}

RestCallError RestUtil::MakeError(const engine::WebRequest& request) {
    RestCallError error;
    error.Raw = request.downloadHandler() ? request.downloadHandler()->text() : std::string();
    error.Code = request.responseCode();
    error.Headers = request.responseHeaders();
    // Error bodies come in two shapes. One with Data supplies the OAuth error and description; one
    // that reads but has no Data is read again for its Status and Message, so Status 422 gives the
    // Error "422". An empty or unreadable body becomes "no_connection" even when the server
    // answered, and Code then still tells the status.
    auto oauth = DataConverter::TryDeserializeObject<Api::ApiResponseFormat<Api::OauthErrorResponse>>(error.Raw);
    if (!oauth) {
        error.Error = error.Description = "no_connection";
    } else if (oauth->Data) {
        error.Error = oauth->Data->Error;
        error.Description = oauth->Data->ErrorDescription;
    } else if (auto plain = DataConverter::TryDeserializeObject<Api::ApiResponseFormat<std::string>>(error.Raw)) {
        error.Error = std::to_string(plain->Status);
        error.Description = plain->Message;
    } else {
        error.Error = error.Description = "no_connection";
    }
    return error;
}

engine::Coroutine RestUtil::Run() {
    std::shared_ptr<bool> alive = alive_;
    while (true) {
        // This wait also paces the idle loop: without it, the continue below would spin without
        // ever giving control back.
        co_await engine::EndOfFrame{};
        if (!*alive) co_return;
        if (!currentCall_ && callQueue_.empty()) continue;
        currentCall_ = std::move(callQueue_.front());
        callQueue_.pop_front();
        // The request is built only when its turn comes. The local handle keeps it usable even
        // after ForceStop has reset currentCall_.
        auto request = currentCall_->Builder.Build();
        currentCall_->Request = request;
        // Addresses may carry outside text (a name in a path): escaped like any.
        std::string url = engine::EscapeLogText(request->url());
        engine::Debug::Log("Making " + request->method() + " call to: " + url);
        co_await request->SendWebRequest();
        if (!*alive) co_return;
        engine::Debug::Log("Call " + url + " completed with status " + std::to_string(request->responseCode()));
        // Moved into a local so the callbacks survive if one of them calls ForceStop or destroys
        // this object while it is running.
        Call call = std::move(*currentCall_);
        long status = request->responseCode();
        // A call that timed out or never got through says why; the queue goes on with the next.
        if (request->result() == engine::WebRequestResult::ConnectionError)
            engine::Debug::LogWarning("Call " + url + " failed: " + request->error());
        // Any status other than HttpOk and HttpCreated takes the error path, even when the
        // transfer itself went through.
        if (request->result() != engine::WebRequestResult::ConnectionError && (status == HttpOk || status == HttpCreated)) {
            Guarded([&] { call.onCompletion(*request->downloadHandler()); });
        } else {
            std::string body = request->downloadHandler() ? request->downloadHandler()->text() : std::string();
            // The body is the server's: bounded, and escaped so it stays in its line.
            engine::Debug::Log("Called: " + url + "\nResponse: " + engine::LogExcerpt(body));
            RestCallError error = MakeError(*request);
            Guarded([&] { call.onError(error); });
        }
        // The callback may have destroyed this object, so the flag is tested before currentCall_
        // and endGracefully_ are used.
        if (!*alive) co_return;
        request->Dispose();
        currentCall_.reset();
        if (endGracefully_) break;
    }
    started_ = false;
}

}  // namespace Lumenfox
