/*
 * Runs HTTP requests on one libcurl multi handle without blocking the frame. A request that starts
 * is either refused, to be reported at the next pump, or gets a Transfer that libcurl's callbacks
 * write into while the pump drives it. When a transfer ends, its data is copied to the request,
 * the transfer is removed, and the outcome is decided; slow decoding goes to a worker and is
 * picked up by a later pump. Request state and callbacks are handled on the thread that pumps,
 * while workers touch only the download handler and a copy of the settings. A request is in at
 * most one of the active, decoding and refused lists, and its transport pointer is set while it is
 * in one.
 */
#include "engine/net/web_transport.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <strings.h>

#include "engine/core/log_text.hpp"
#include "engine/core/world.hpp"
#include "engine/net/web_request.hpp"

namespace engine {

namespace {

void GlobalInit() {
    // libcurl's global setup has to come before its other calls, and several transports may be
    // constructed in one process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    // Tells only whether the file could be opened; when it could not, the returned text is empty.
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The per-transfer state libcurl's callbacks write into.
struct Transfer {
    // Keeps the request alive while it is in flight. The request points back through easy_ without
    // owning, so the two are parted only by Remove or by the transport's destructor, which delete
    // the Transfer.
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // libcurl reads the body from here without copying it, so it must stay unchanged until the
    // handle is cleaned up.
    std::vector<std::uint8_t> body;
    std::uint64_t maxBytes = 0;
    std::uint64_t received = 0;
    bool tooLarge = false;
    std::string statusLine;
    std::map<std::string, std::string> responseHeaders;
    // libcurl writes its detailed message here during the transfer, so the buffer has to live as
    // long as the handle.
    char errorText[CURL_ERROR_SIZE] = {};
    std::array<std::uint64_t, 4> progress{};  // uploaded, upload total, downloaded, download total

    ~Transfer() {
        // The handle goes first because it still refers to the header list. It must already have
        // been taken out of the multi handle.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // Counted before the piece is stored, so a piece that crosses the limit is dropped whole: with
    // a limit of 100 and 90 received, a piece of 20 stops the transfer, while one of 10 still
    // fits.
    t.received += n;
    if (t.received > t.maxBytes) {
        t.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    // Without a handler the body is thrown away, but it still counts towards the limit.
    if (auto& handler = t.request->downloadHandler()) handler->Receive({reinterpret_cast<const std::uint8_t*>(data), n});
    return n;
}

std::string Trim(std::string_view text) {
    auto begin = text.find_first_not_of(" \t\r\n");
    // Text made only of blanks has no first character to keep; without this check the substr below
    // would throw.
    if (begin == std::string_view::npos) return {};
    auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // libcurl does not end the line with a NUL, so its length has to come from the arguments.
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // Each response of a redirect chain starts over; the last one's headers are kept.
        t.statusLine = Trim(line);
        t.responseHeaders.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        t.responseHeaders[Trim(line.substr(0, colon))] = Trim(line.substr(colon + 1));
    }
    return n;
}

int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto& t = *static_cast<Transfer*>(user);
    // libcurl reports download before upload, each with its total first; the array holds upload
    // first and the current count before the total, as Pump reads it.
    t.progress = {static_cast<std::uint64_t>(ulNow), static_cast<std::uint64_t>(ulTotal), static_cast<std::uint64_t>(dlNow),
                  static_cast<std::uint64_t>(dlTotal)};
    // Any other value, apart from libcurl's own continue code, would abort the transfer.
    return 0;
}

// A token of the HTTP grammar (RFC 9110 tchar): what a method or a header name may be.
bool IsToken(std::string_view text) {
    static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kSymbols.find(c) != std::string_view::npos;
    });
}

// A line break or NUL in a header value would end the header early and start another.
bool BreaksHeader(std::string_view value) { return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

bool IsHttps(std::string_view url) {
    // The size is checked first because a string_view need not end in a NUL. Case is ignored, so
    // "HTTPS:" counts too.
    return url.size() >= 6 && strncasecmp(url.data(), "https:", 6) == 0;
}

// Why the request cannot go out as it is, or empty. Header values are never quoted: they may be secrets.
std::string Refusal(const WebRequest& request) {
    if (!IsToken(request.method())) return "Invalid request method \"" + EscapeLogText(request.method()) + "\"";
    for (const auto& [name, value] : request.requestHeaders()) {
        // Tested before the token rule, which a line break would also fail, so that the message
        // can name the exact cause.
        if (BreaksHeader(name)) return "Request header \"" + EscapeLogText(name) + "\" has a line break or NUL in its name";
        if (!IsToken(name)) return "Request header \"" + EscapeLogText(name) + "\" has a name that is not a token";
        // The name has passed the token check by now, so it is quoted without escaping.
        if (BreaksHeader(value)) return "Request header \"" + name + "\" has a line break or NUL in its value";
    }
    // The body's type is sent as a header line too, so it must meet the same rule.
    if (request.uploadHandler() && BreaksHeader(request.uploadHandler()->contentType()))
        return "Request header \"Content-Type\" has a line break or NUL in its value";
    return {};
}

}  // namespace

WebTransport::WebTransport(World& world) : WebTransport(WebTransportSettings{}) {
    // The other constructor has finished by now, so the multi handle exists before the first pump
    // can run. The world must outlive the transport, whose destructor calls back into it.
    world_ = &world;
    systemId_ = world.AddSystem(FramePhase::InputPoll, "web transport", [this] { Pump(); });
}

WebTransport::WebTransport(WebTransportSettings settings) : settings_(std::move(settings)) {
    GlobalInit();
    multi_ = curl_multi_init();
    // One pool for all requests: kept connections are reused across requests to the same host.
    curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, 32L);
}

WebTransport::~WebTransport() {
    // Taken off the world first, so no pump can run on a transport that is being torn down.
    if (world_) world_->RemoveSystem(systemId_);
    // Requests being decoded or refused join the active ones so that a single loop ends them all;
    // they have no Transfer, which the null check allows for.
    for (auto& job : decoding_) active_.push_back(job.request);
    for (auto& [request, error] : refused_) active_.push_back(request);
    refused_.clear();
    auto active = std::move(active_);
    for (auto& request : active) {
        if (auto* transfer = static_cast<Transfer*>(request->easy_)) {
            // An easy handle has to leave the multi handle before the Transfer's destructor cleans
            // it up.
            curl_multi_remove_handle(multi_, transfer->easy);
            delete transfer;
        }
        request->easy_ = nullptr;
        // A request may outlive the transport; with the pointer cleared, a later Abort does not
        // reach into a destroyed object.
        request->transport_ = nullptr;
        // The request is marked as ended so that a sequence awaiting it goes on; its callback is
        // not run.
        if (request->result_ == WebRequestResult::InProgress) {
            request->result_ = WebRequestResult::ConnectionError;
            request->error_ = "Request aborted";
        }
    }
    // Comes last, when no easy handle is attached any more. Workers still running are waited for
    // after this, as the futures from std::async are destroyed with the members.
    curl_multi_cleanup(multi_);
}

void WebTransport::Refuse(WebRequest& request, std::string error) {
    // The refusal is only queued, so the sender can still set its callback after Send returns. The
    // pointer lets Abort find the entry in the meantime and take it out.
    request.transport_ = this;
    refused_.emplace_back(request.shared_from_this(), std::move(error));
}

void WebTransport::Start(WebRequest& request) {
    if (std::string refusal = Refusal(request); !refusal.empty()) {
        Refuse(request, std::move(refusal));
        return;
    }
    // Owned by the unique_ptr until the very end, so the early return below frees the handle and
    // the header list.
    auto transfer = std::make_unique<Transfer>();
    // Throws std::bad_weak_ptr when no shared_ptr owns the request.
    transfer->request = request.shared_from_this();
    transfer->maxBytes = settings_.maxResponseBytes;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url().c_str());
    // Lets Pump get from the handle in a finished message back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // Only the web: an address from outside must not reach files or other protocols.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never takes an https request (and the body it re-sends) to plain http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(request.url()) ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings_.maxRedirects);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process and
    // its other threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds);
    // Works together with the next option: the transfer fails once it stays below this rate for
    // that many seconds.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings_.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings_.lowSpeedSeconds);
    // A negative timeout becomes 0, which libcurl takes as no limit on the whole transfer.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(0, settings_.totalTimeout.count())));
    // Stops early when the server announces too large a size; OnBody catches a body whose size was
    // not announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    // libcurl calls the progress function only when this is switched off.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const char* certFile = std::getenv("SSL_CERT_FILE");
    std::string baseFile = certFile ? certFile : "";
    if (!baseFile.empty() || !settings_.extraCaFile.empty()) {
        // The CA text is cached under both paths and read again only when one of them changes. The
        // line break keeps the two apart, so "a" with "bc" and "ab" with "c" give different keys.
        std::string key = baseFile + '\n' + settings_.extraCaFile;
        if (caBundleFor_ != key) {
            caBundleFor_ = key;
            caBundle_.clear();
            caError_.clear();
            bool ok = true;
            if (!baseFile.empty()) {
                caBundle_ = ReadFile(baseFile, ok);
                if (!ok) caError_ = "Cannot read the trusted CA file " + baseFile;
            } else {
                char* systemBundle = nullptr;
                // The extra file is meant to add to the usual CAs, so libcurl's default bundle is
                // put in front of it. The path may be null, and then the bundle starts out empty.
                curl_easy_getinfo(easy, CURLINFO_CAINFO, &systemBundle);
                bool systemOk = false;
                if (systemBundle) caBundle_ = ReadFile(systemBundle, systemOk);
            }
            if (caError_.empty() && !settings_.extraCaFile.empty()) {
                // The line break keeps the first line of the extra file from running on from the
                // last line of the bundle.
                caBundle_ += "\n" + ReadFile(settings_.extraCaFile, ok);
                if (!ok) caError_ = "Cannot read the trusted CA file " + settings_.extraCaFile;
            }
        }
        if (!caError_.empty()) {
            Refuse(request, caError_);
            return;
        }
        // libcurl takes its own copy, so the cached bundle can be rebuilt while earlier transfers
        // still run.
        curl_blob blob{caBundle_.data(), caBundle_.size(), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        // SSL_CERT_FILE stands for the whole system store: its CA folder is not read either.
        if (!baseFile.empty()) curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }

    // The handler's presence decides, not its size: an upload handler with no bytes still sends an
    // empty body with a content type.
    bool hasBody = request.uploadHandler() != nullptr;
    // A body is always sent as given, never held back waiting for "100 Continue".
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    if (hasBody) {
        // A copy, so that disposing the request or giving it another upload handler does not pull
        // the bytes away from libcurl.
        transfer->body = request.uploadHandler()->data();
        // A Content-Type header set on the request wins over the body's own type.
        bool typeSet = std::any_of(request.requestHeaders().begin(), request.requestHeaders().end(),
                                   [](const auto& h) { return strcasecmp(h.first.c_str(), "Content-Type") == 0; });
        const std::string& type = request.uploadHandler()->contentType();
        std::string header = "Content-Type: " + (type.empty() ? std::string("application/octet-stream") : type);
        if (!typeSet) transfer->headers = curl_slist_append(transfer->headers, header.c_str());
        // Any method with a body goes through libcurl's POST path and only the method word is
        // changed: a PUT is sent as a POST that says PUT.
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size is given because the body may hold NUL bytes, at which libcurl would otherwise
        // take it to end.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
        if (request.method() != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method().c_str());
    } else if (request.method() == "HEAD") {
        // Tells libcurl that no body follows the headers; with the method word alone it would wait
        // for the announced length.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (request.method() == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method() == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // A POST without an upload handler still states its length, which is zero.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method().c_str());
    }
    for (const auto& [name, value] : request.requestHeaders()) {
        std::string line = name;
        // libcurl sends a header with no value only when it is written with a semicolon: "X-Flag;"
        // goes out as "X-Flag:", while "X-Flag:" in the list would leave the header out.
        line += value.empty() ? ";" : ": ";
        line += value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    // libcurl keeps only a pointer to the list, so the Transfer frees it after the handle.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    request.transport_ = this;
    // A request in the active list must have this pointer set, since Pump reads progress through
    // it without a check.
    request.easy_ = transfer.get();
    curl_multi_add_handle(multi_, easy);
    active_.push_back(transfer->request);
    static_cast<void>(transfer.release());  // the request holds it until it ends or is removed
}

void WebTransport::Remove(WebRequest& request) {
    auto* transfer = static_cast<Transfer*>(request.easy_);
    if (!transfer) {
        // Refused, or its body being decoded: the work goes on alone and its result is dropped.
        request.transport_ = nullptr;
        std::erase_if(refused_, [&](const auto& r) { return r.first.get() == &request; });
        for (auto it = decoding_.begin(); it != decoding_.end(); ++it) {
            if (it->request.get() != &request) continue;
            // Destroying a future from std::async waits for its worker, so it is set aside here
            // until the work is done; otherwise Abort would block for the rest of the decoding.
            abandoned_.push_back(std::move(it->work));
            decoding_.erase(it);
            break;
        }
        return;
    }
    // The handle is detached before the delete below cleans it up, and both pointers are cleared
    // so that the request no longer refers to either.
    curl_multi_remove_handle(multi_, transfer->easy);
    request.easy_ = nullptr;
    request.transport_ = nullptr;
    auto keep = transfer->request;  // the request outlives its removal from the list
    delete transfer;
    active_.erase(std::remove(active_.begin(), active_.end(), keep), active_.end());
}

void WebTransport::Pump() {
    if (!refused_.empty()) {
        // The list is moved out first because a callback may send another request that is refused;
        // that one joins the emptied list and is reported at the next pump.
        auto refused = std::move(refused_);
        refused_.clear();
        for (auto& [request, error] : refused) {
            request->transport_ = nullptr;
            request->result_ = WebRequestResult::ConnectionError;
            request->error_ = std::move(error);
            CallBack(*request);
        }
    }
    // Comes before the check for active transfers, so that decoding also finishes when nothing is
    // being transferred.
    if (!decoding_.empty() || !abandoned_.empty()) FinishBackgroundWork();
    if (active_.empty()) return;
    int running = 0;
    // Does whatever can be done without waiting; the body, header and progress callbacks run
    // inside this call, on this thread.
    curl_multi_perform(multi_, &running);
    // Copied before any completion, because Complete deletes the Transfer that holds the counts.
    for (auto& request : active_) {
        const auto& p = static_cast<Transfer*>(request->easy_)->progress;
        request->uploaded_ = p[0];
        request->uploadTotal_ = p[1];
        request->downloaded_ = p[2];
        request->downloadTotal_ = p[3];
    }
    std::vector<std::pair<std::shared_ptr<WebRequest>, int>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // The result code is copied out because the message is no longer valid once its handle is
        // removed, and the shared pointer keeps the request alive through the callbacks before its
        // own.
        if (transfer) finished.emplace_back(transfer->request, static_cast<int>(message->data.result));
    }
    // Callbacks may start or abort requests, so they run once the list is settled.
    for (auto& [request, code] : finished) Complete(*request, code);
}

void WebTransport::Wait(std::chrono::milliseconds timeout) {
    if (active_.empty()) {
        // With no transfer to poll, the wait is for the first decoding job, for at most the
        // timeout; with neither, the call pumps and returns at once.
        if (!decoding_.empty()) decoding_.front().work.wait_for(timeout);
        Pump();
        return;
    }
    int events = 0;
    // Returns early when a connection has something to do, so the pump that follows can come
    // before the timeout is over.
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(timeout.count()), &events);
    Pump();
}

void WebTransport::Complete(WebRequest& request, int curlCode) {
    auto* transfer = static_cast<Transfer*>(request.easy_);
    // An earlier callback in the same pump may have aborted this request, which leaves it without
    // a Transfer.
    if (!transfer) return;
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    request.responseCode_ = status;
    // What the outcome needs is taken from the Transfer here, since Remove deletes it below.
    request.responseHeaders_ = std::move(transfer->responseHeaders);
    std::string statusLine = transfer->statusLine;
    std::string detail = transfer->errorText;
    bool tooLarge = transfer->tooLarge || curlCode == CURLE_FILESIZE_EXCEEDED;
    // The redirect refused names its target in the last answer's Location.
    std::string location = request.GetResponseHeader("Location");
    bool insecureRedirect =
        curlCode == CURLE_UNSUPPORTED_PROTOCOL && IsHttps(request.url()) && strncasecmp(location.c_str(), "http:", 5) == 0;
    // Remove drops the other references that the transport holds; this one keeps the request valid
    // to the end of the method.
    auto keep = transfer->request;
    Remove(request);

    // Tested first, because a transfer stopped by OnBody also carries a write error, which would
    // hide the real cause.
    if (tooLarge) {
        request.result_ = WebRequestResult::ConnectionError;
        request.error_ = "Response body exceeds " + std::to_string(settings_.maxResponseBytes) + " bytes";
    } else if (insecureRedirect) {
        request.result_ = WebRequestResult::ConnectionError;
        request.error_ = "Refused a redirect from https to plain http";
    } else if (curlCode != CURLE_OK) {
        request.result_ = WebRequestResult::ConnectionError;
        request.error_ = curl_easy_strerror(static_cast<CURLcode>(curlCode));
        if (!detail.empty()) request.error_ += ": " + detail;
    } else if (status >= 400) {
        // An error page is not decoded as what was asked for.
        request.result_ = WebRequestResult::ProtocolError;
        request.error_ = statusLine.empty() ? "HTTP error " + std::to_string(status) : statusLine;
    } else if (auto handler = request.downloadHandler(); handler && handler->HasBackgroundWork()) {
        // Decoding a picture can take long: a worker does it, the request completes at a later pump.
        request.transport_ = this;
        // The worker holds its own reference to the handler and a copy of the settings, so it
        // stays valid if the request is aborted or released. An exception is turned into an error
        // text like any other failure.
        decoding_.push_back({keep, std::async(std::launch::async, [handler, settings = settings_] {
                                 try {
                                     return handler->BackgroundWork(settings);
                                 } catch (const std::exception& e) {
                                     return std::string(e.what());
                                 }
                             })});
        // The result stays InProgress, so the request is not done and its callback waits for
        // FinishBackgroundWork.
        return;
    } else if (std::string problem = handler ? handler->Complete() : std::string(); !problem.empty()) {
        request.result_ = WebRequestResult::DataProcessingError;
        request.error_ = std::move(problem);
    } else {
        request.result_ = WebRequestResult::Success;
    }
    CallBack(request);
}

void WebTransport::FinishBackgroundWork() {
    using namespace std::chrono_literals;
    // A wait of zero only asks whether the worker is done. Futures not yet ready must stay, as
    // erasing them would block.
    std::erase_if(abandoned_, [](auto& work) { return work.wait_for(0s) == std::future_status::ready; });
    std::vector<BackgroundJob> done;
    for (auto it = decoding_.begin(); it != decoding_.end();) {
        if (it->work.wait_for(0s) == std::future_status::ready) {
            // The job is moved out before its entry is erased; erase then gives the next position,
            // so the iterator is not advanced in this branch.
            done.push_back(std::move(*it));
            it = decoding_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks may start or abort requests, so they run once the list is settled.
    for (auto& job : done) {
        auto& request = *job.request;
        request.transport_ = nullptr;
        std::string problem = job.work.get();
        // The handler's Complete runs here on the pumping thread, and only when the worker
        // returned no error.
        if (problem.empty()) problem = request.downloadHandler()->Complete();
        request.result_ = problem.empty() ? WebRequestResult::Success : WebRequestResult::DataProcessingError;
        request.error_ = std::move(problem);
        CallBack(request);
    }
}

void WebTransport::CallBack(WebRequest& request) {
    if (request.completed) {
        // The callback runs from a copy because it may replace or clear the member, as Dispose
        // does, which would destroy the function while it is running.
        auto callback = request.completed;
        callback(request);
    }
}

}  // namespace engine
