/*
 * Drives web requests against a local HTTP peer process and checks status, error text, headers,
 * bodies and callbacks. A request is built, optionally given headers or handlers, then sent to a
 * transport. Nothing here sees it finish until the transport has been pumped with Wait, or, in the
 * world test at the end, until frames have been stepped. Limits live in the transport's settings,
 * which tests copy, edit and hand back before sending. Picture requests add a decoding step on
 * another thread before completing on the pumping thread.
 */
#include "engine/net/web_transport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/component.hpp"
#include "engine/net/json_text.hpp"
#include "engine/net/web_request.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/peer_process.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::WebRequest;
using engine::WebRequestResult;
using engine::WebTransport;
using testsupport::PeerProcess;

// The peer process is shared by the whole suite, while googletest builds a new fixture object, and
// so a new transport_, for each test. Settings changed in one test therefore do not reach the
// next.
class WebTransportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { peer_.emplace(PeerProcess::Node("http_server.js")); }
    static void TearDownTestSuite() { peer_.reset(); }

    static std::string Url(const std::string& path) { return peer_->Url(path); }

    // Sends and drives the transport until the request is done (or ten seconds passed).
    static void Run(WebTransport& transport, const std::shared_ptr<WebRequest>& request) {
        // Send only starts the request; the Wait calls below move it on. The steady clock keeps
        // the deadline unaffected by changes to the system time.
        request->Send(transport);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) transport.Wait(std::chrono::milliseconds(20));
        // A failed ASSERT returns from this helper only, so the calling test carries on with its
        // own checks on an unfinished request.
        ASSERT_TRUE(request->isDone()) << request->url();
    }
    void Run(const std::shared_ptr<WebRequest>& request) { Run(transport_, request); }

    // Expects the peer's JSON answer to carry its payload under "Data". at() throws when the key
    // is missing, which googletest reports as a failure of the running test.
    static nlohmann::json Echo(const std::shared_ptr<WebRequest>& request) {
        return engine::ParseJson(request->downloadHandler()->text()).at("Data");
    }

    // Optional, so that the process starts in SetUpTestSuite and not during static initialisation.
    // Url dereferences it and works only between set-up and tear-down of the suite.
    static inline std::optional<PeerProcess> peer_;
    WebTransport transport_;
};

struct StatusCase {
    const char* path;
    long status;
    WebRequestResult result;
    const char* error;
};

TEST_F(WebTransportTest, StatusCodesAndResults) {
    const StatusCase cases[] = {
        {"/ok", 200, WebRequestResult::Success, ""},
        {"/created", 201, WebRequestResult::Success, ""},
        {"/nocontent", 204, WebRequestResult::Success, ""},
        {"/status/404", 404, WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found"},
        {"/crash", 500, WebRequestResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
    };
    // Each expectation prints the path, since the row that failed would otherwise be unknown.
    for (const auto& c : cases) {
        auto request = WebRequest::Get(Url(c.path));
        Run(request);
        EXPECT_EQ(request->responseCode(), c.status) << c.path;
        EXPECT_EQ(request->result(), c.result) << c.path;
        EXPECT_EQ(request->error(), c.error) << c.path;
        // Progress ends at 1 for the error rows and for the 204 row too, not just where a body was
        // delivered.
        EXPECT_EQ(request->downloadProgress(), 1.0f);
    }
    auto ok = WebRequest::Get(Url("/ok"));
    Run(ok);
    // One lookup is in lower case and the next in upper case: callers need not match the spelling
    // the peer used.
    EXPECT_EQ(ok->GetResponseHeader("x-peer"), "zc-test");
    EXPECT_EQ(ok->GetResponseHeader("CONTENT-TYPE"), "application/json");
    EXPECT_EQ(Echo(ok).at("level"), 7);
}

TEST_F(WebTransportTest, EveryMethodGoesOutAsItself) {
    for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        auto request = WebRequest::Create(method, Url("/echo"));
        Run(request);
        EXPECT_EQ(Echo(request).at("method"), method);
    }
    // HEAD is kept out of the loop because its answer has no body for Echo to parse; the status
    // and the empty data are checked instead.
    auto head = WebRequest::Head(Url("/echo"));
    Run(head);
    EXPECT_EQ(head->result(), WebRequestResult::Success);
    EXPECT_EQ(head->responseCode(), 200);
    EXPECT_TRUE(head->downloadHandler()->data().empty());
}

TEST_F(WebTransportTest, BodiesFormsAndHeaders) {
    engine::WebForm form;
    form.AddField("name", "Zé & co");
    form.AddField("level", "7");
    auto encoded = WebRequest::Post(Url("/echo"), form);
    Run(encoded);
    auto echo = Echo(encoded);
    EXPECT_EQ(echo.at("headers").at("content-type"), "application/x-www-form-urlencoded");
    // Form encoding works on UTF-8 bytes: é becomes %C3%A9, the space becomes +, and the & inside
    // the value becomes %26 so that it cannot be taken for the separator before level.
    EXPECT_EQ(echo.at("body"), "name=Z%C3%A9+%26+co&level=7");

    // Adding a binary part to the same form switches the next Post from URL encoding to multipart;
    // the text fields added earlier must still be in it.
    form.AddBinaryData("file", {0x50, 0x4e, 0x47}, "a\"b.png", "image/png");
    auto multipart = WebRequest::Post(Url("/echo"), form);
    Run(multipart);
    echo = Echo(multipart);
    std::string type = echo.at("headers").at("content-type");
    // ASSERT, because the boundary cut out below is meaningless if the prefix is absent. The first
    // '=' in the value is then the one just before the boundary.
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u);
    std::string boundary = type.substr(type.find('=') + 1);
    std::string body = echo.at("body");
    EXPECT_NE(body.find("--" + boundary + "\r\nContent-Disposition: form-data; name=\"level\"\r\n\r\n7\r\n"), std::string::npos);
    // The quote in the file name must arrive with a backslash before it, or it would end the
    // filename parameter early.
    EXPECT_NE(body.find("name=\"file\"; filename=\"a\\\"b.png\"\r\nContent-Type: image/png\r\n\r\nPNG\r\n"), std::string::npos);
    // The closing delimiter differs from the ones between parts by its two trailing dashes.
    EXPECT_NE(body.find("--" + boundary + "--\r\n"), std::string::npos);
    EXPECT_EQ(multipart->uploadProgress(), 1.0f);
    // The echoed header is a JSON string, so the byte count is turned into text for the
    // comparison.
    EXPECT_EQ(std::to_string(multipart->uploadedBytes()), echo.at("headers").at("content-length"));

    auto raw = WebRequest::Create("PUT", Url("/echo"));
    auto upload = std::make_shared<engine::UploadHandlerRaw>(std::vector<std::uint8_t>{'{', '}'});
    // The type set on the upload handler goes out as the Content-Type header, with no
    // SetRequestHeader call for it.
    upload->contentType("application/json");
    raw->uploadHandler(upload);
    raw->SetRequestHeader("X-Token", "one");
    raw->SetRequestHeader("x-token", "two");  // replaces, whatever the case
    Run(raw);
    echo = Echo(raw);
    EXPECT_EQ(echo.at("method"), "PUT");
    EXPECT_EQ(echo.at("body"), "{}");
    EXPECT_EQ(echo.at("headers").at("content-type"), "application/json");
    EXPECT_EQ(echo.at("headers").at("x-token"), "two");
}

// An empty header or contentType means that step is skipped for the row. The fields are
// std::string and not char pointers because one value contains a NUL, which a C string would cut
// off.
struct RefusalCase {
    std::string method;
    std::string header, value;
    std::string contentType;
    std::string error;
};

// What would add a header or split the request line never goes out: the request ends at once with
// an error naming the culprit (never a header's value, which may be a secret).
TEST_F(WebTransportTest, RequestsThatWouldInjectAreRefused) {
    // Line breaks in a method or header name show up in the error as the visible characters \r and
    // \n, so the message stays on one line. The row with the NUL passes its length, 3, since the
    // constructor would otherwise stop after "a".
    const RefusalCase cases[] = {
        {"GET\r\nX-Injected: yes", "", "", "", "Invalid request method \"GET\\r\\nX-Injected: yes\""},
        {"GET /other HTTP/1.1", "", "", "", "Invalid request method \"GET /other HTTP/1.1\""},
        {"", "", "", "", "Invalid request method \"\""},
        {"GET", "X-Evil\r\nInjected", "yes", "", "Request header \"X-Evil\\r\\nInjected\" has a line break or NUL in its name"},
        {"GET", "X-Split", "a\r\nInjected: yes", "", "Request header \"X-Split\" has a line break or NUL in its value"},
        {"GET", "X-Bare", "a\nInjected: yes", "", "Request header \"X-Bare\" has a line break or NUL in its value"},
        {"GET", "X-Nul", std::string("a\0b", 3), "", "Request header \"X-Nul\" has a line break or NUL in its value"},
        {"GET", "X-A: b", "c", "", "Request header \"X-A: b\" has a name that is not a token"},
        {"POST", "", "", "text/plain\r\nInjected: yes", "Request header \"Content-Type\" has a line break or NUL in its value"},
    };
    for (const auto& c : cases) {
        auto request = WebRequest::Create(c.method, Url("/echo"));
        if (!c.header.empty()) request->SetRequestHeader(c.header, c.value);
        if (!c.contentType.empty()) {
            // A content type set through the upload handler reaches the request by another route
            // than SetRequestHeader, and has to pass the same check.
            auto upload = std::make_shared<engine::UploadHandlerRaw>(std::vector<std::uint8_t>{'x'});
            upload->contentType(c.contentType);
            request->uploadHandler(upload);
        }
        int calls = 0;
        request->completed = [&](WebRequest&) { ++calls; };
        Run(request);
        EXPECT_EQ(request->result(), WebRequestResult::ConnectionError) << c.error;
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(request->responseCode(), 0) << c.error;
        // A refusal still reports through completed, exactly once, so code waiting for the
        // callback is not left hanging.
        EXPECT_EQ(calls, 1) << c.error;
    }
    // Any token is a method.
    for (const char* method : {"PURGE", "OPTIONS"}) {
        auto request = WebRequest::Create(method, Url("/echo"));
        Run(request);
        EXPECT_EQ(request->result(), WebRequestResult::Success) << request->error();
        EXPECT_EQ(Echo(request).at("method"), method);
    }
}

TEST_F(WebTransportTest, EveryRequestHasATotalTimeLimit) {
    // The default of 30 seconds is longer than the ten that Run waits, so the limit is lowered
    // before sending.
    EXPECT_EQ(transport_.settings().totalTimeout, std::chrono::seconds(30));
    // auto makes a copy: edits to it have no effect until it is passed back to the transport.
    auto settings = transport_.settings();
    settings.totalTimeout = std::chrono::milliseconds(400);
    transport_.settings(settings);
    // A byte every 20 ms passes any low-speed limit; only the total limit ends it.
    auto trickle = WebRequest::Get(Url("/drip?ms=20"));
    Run(trickle);
    EXPECT_EQ(trickle->result(), WebRequestResult::ConnectionError);
    // Only the start of the message is compared, because the elapsed time that follows varies.
    EXPECT_EQ(trickle->error().rfind("Timeout was reached: Operation timed out after ", 0), 0u) << trickle->error();
    // Bytes that came in before the timeout stay readable in the handler, and show that the
    // transfer was moving when it was cut off.
    EXPECT_GT(trickle->downloadHandler()->data().size(), 0u);
}

TEST_F(WebTransportTest, RedirectsAreFollowedAndLimited) {
    auto redirected = WebRequest::Get(Url("/redirect"));
    Run(redirected);
    // The code reported is that of the final answer, not of the redirect that led to it.
    EXPECT_EQ(redirected->responseCode(), 200);
    EXPECT_EQ(Echo(redirected).at("name"), "zephyr");

    auto loop = WebRequest::Get(Url("/loop"));
    Run(loop);
    EXPECT_EQ(loop->result(), WebRequestResult::ConnectionError);
    EXPECT_NE(loop->error().find("redirect"), std::string::npos) << loop->error();
}

TEST_F(WebTransportTest, BrokenTransfersEndAsConnectionErrors) {
    auto dropped = WebRequest::Get(Url("/drop"));
    Run(dropped);
    EXPECT_EQ(dropped->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(dropped->responseCode(), 0);
    EXPECT_FALSE(dropped->error().empty());

    auto settings = transport_.settings();
    // 1024 * 1024 is 1048576, the number in the expected error. Both paths ask for 2097152 bytes,
    // twice the limit, and must fail with the same message.
    settings.maxResponseBytes = 1024 * 1024;
    // Needed for the stalled request further down: the total limit is still 30 seconds, so only
    // the one-second low-speed limit can end it within Run's ten.
    settings.lowSpeedSeconds = 1;
    transport_.settings(settings);
    for (const char* path : {"/big?bytes=2097152", "/chunked-big?bytes=2097152"}) {
        auto big = WebRequest::Get(Url(path));
        Run(big);
        EXPECT_EQ(big->result(), WebRequestResult::ConnectionError) << path;
        EXPECT_EQ(big->error(), "Response body exceeds 1048576 bytes") << path;
    }
    auto stalled = WebRequest::Get(Url("/stall"));
    Run(stalled);
    EXPECT_EQ(stalled->result(), WebRequestResult::ConnectionError);
    EXPECT_NE(stalled->error().find("Timeout"), std::string::npos) << stalled->error();

    // Only the web: no files, no other protocols.
    auto file = WebRequest::Get("file:///etc/hostname");
    Run(file);
    EXPECT_EQ(file->result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(file->downloadHandler()->data().empty());

    // This comes last because the setting stays on the transport, and with it even the plain
    // request to /ok fails. The copy still carries the size and speed limits set above.
    settings.extraCaFile = "/nonexistent/ca.pem";
    transport_.settings(settings);
    auto noCa = WebRequest::Get(Url("/ok"));
    Run(noCa);
    EXPECT_EQ(noCa->error(), "Cannot read the trusted CA file /nonexistent/ca.pem");
}

TEST_F(WebTransportTest, RefusedConnection) {
    // Uses a process of its own, since killing the shared one would break the tests that follow.
    // The URL is taken while the process is still running.
    auto closed = PeerProcess::Node("http_server.js");
    std::string url = closed.Url("/ok");
    closed.Kill();
    auto request = WebRequest::Get(url);
    Run(request);
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_NE(request->error().find("connect"), std::string::npos) << request->error();
}

TEST_F(WebTransportTest, ProgressAndParallelRequests) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    // The sizes run from 200000 to 200005, so a body or byte count credited to the wrong request
    // would show up.
    for (int i = 0; i < 6; ++i) requests.push_back(WebRequest::Get(Url("/big?bytes=" + std::to_string(200000 + i))));
    for (auto& r : requests) r->Send(transport_);
    // No Wait has run yet, so all six must still count as active and none can have finished.
    EXPECT_EQ(transport_.Active(), 6u);
    EXPECT_FALSE(requests[0]->isDone());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (transport_.Active() > 0 && std::chrono::steady_clock::now() < deadline) transport_.Wait(std::chrono::milliseconds(20));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(requests[i]->result(), WebRequestResult::Success);
        EXPECT_EQ(requests[i]->downloadedBytes(), 200000u + i);
        EXPECT_EQ(requests[i]->downloadHandler()->data().size(), 200000u + i);
    }
    // A request is good for one Send; sending it again after it has finished throws.
    EXPECT_THROW(requests[0]->Send(transport_), std::logic_error);
}

TEST_F(WebTransportTest, AbortStopsWithoutCallback) {
    auto request = WebRequest::Get(Url("/slow?ms=2000"));
    bool called = false;
    request->completed = [&](WebRequest&) { called = true; };
    request->Send(transport_);
    // One short pump gets the request under way; the answer is due after about 2000 ms, so the
    // abort falls in the middle of it.
    transport_.Wait(std::chrono::milliseconds(20));
    request->Abort();
    // Checked with no pump in between: Abort itself marks the request done, sets the error and
    // takes it off the transport.
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_EQ(transport_.Active(), 0u);
    // Gives a late callback the chance to arrive before called is checked.
    transport_.Wait(std::chrono::milliseconds(20));
    EXPECT_FALSE(called);
}

TEST_F(WebTransportTest, TextureDownloads) {
    auto png = WebRequest::GetTexture(Url("/image/red4x3.png"));
    Run(png);
    ASSERT_EQ(png->result(), WebRequestResult::Success);
    auto* handler = dynamic_cast<engine::DownloadHandlerTexture*>(png->downloadHandler().get());
    // Stops the test on a wrong handler type or a missing texture, before either is dereferenced.
    ASSERT_TRUE(handler && handler->texture());
    EXPECT_EQ(handler->texture()->width(), 4);
    EXPECT_EQ(handler->texture()->height(), 3);

    // The broken picture is expected to fail, so log output to stderr is muted meanwhile. A failed
    // ASSERT inside Run leaves only Run, so the line that turns it back on is still reached.
    engine::Debug::SetStderrEnabled(false);
    auto broken = WebRequest::GetTexture(Url("/broken.png"));
    Run(broken);
    engine::Debug::SetStderrEnabled(true);
    // The transfer itself worked, with status 200; the failure lies in the content, hence neither
    // a protocol nor a connection error.
    EXPECT_EQ(broken->result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(broken->responseCode(), 200);
}

struct PictureCase {
    int width, height;
    WebRequestResult result;
    const char* error;
};

TEST_F(WebTransportTest, PicturesOverTheLimitAreRefusedFromTheirHeader) {
    // The default limit: a few kilobytes that would decode to 100 MB are refused.
    EXPECT_EQ(transport_.settings().maxPictureWidth, 4096);
    EXPECT_EQ(transport_.settings().maxPictureHeight, 4096);
    // 5000 x 5000 pixels at four bytes each make 100,000,000 bytes once decoded.
    auto huge = WebRequest::GetTexture(Url("/blank.png?w=5000&h=5000"));
    Run(huge);
    EXPECT_EQ(huge->result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(huge->error(), "Picture of 5000 x 5000 pixels is larger than the limit of 4096 x 4096");
    // The file stays under 100,000 bytes, which shows that the picture was refused for its
    // dimensions and not for its download size.
    EXPECT_LT(huge->downloadHandler()->data().size(), 100000u);

    auto settings = transport_.settings();
    // Width and height are limited separately and the limit itself is allowed: 64 x 32 passes,
    // while 65 x 32 and 64 x 33 are each one pixel over. A width of 1 does not make up for a
    // height of 4000.
    settings.maxPictureWidth = 64;
    settings.maxPictureHeight = 32;
    transport_.settings(settings);
    const PictureCase cases[] = {
        {64, 32, WebRequestResult::Success, ""},
        {65, 32, WebRequestResult::DataProcessingError, "Picture of 65 x 32 pixels is larger than the limit of 64 x 32"},
        {64, 33, WebRequestResult::DataProcessingError, "Picture of 64 x 33 pixels is larger than the limit of 64 x 32"},
        {1, 4000, WebRequestResult::DataProcessingError, "Picture of 1 x 4000 pixels is larger than the limit of 64 x 32"},
    };
    for (const auto& c : cases) {
        auto request = WebRequest::GetTexture(Url("/blank.png?w=" + std::to_string(c.width) + "&h=" + std::to_string(c.height)));
        Run(request);
        EXPECT_EQ(request->result(), c.result) << c.width << " x " << c.height;
        EXPECT_EQ(request->error(), c.error);
        auto* handler = dynamic_cast<engine::DownloadHandlerTexture*>(request->downloadHandler().get());
        EXPECT_EQ(handler->texture() != nullptr, c.result == WebRequestResult::Success);
    }
}

// A picture handler that notes where its decoding and completion ran, and can hold the decoding.
class WatchedTexture : public engine::DownloadHandlerTexture {
public:
    std::string BackgroundWork(const engine::WebTransportSettings& settings) override {
        // Stored before started is set: the test reads started from the main thread, and the
        // atomic store makes the earlier write visible to it.
        decodedOn = std::this_thread::get_id();
        started = true;
        gate.wait_for(std::chrono::seconds(5));  // bounded, so a failed test cannot hang on it
        return DownloadHandlerTexture::BackgroundWork(settings);
    }
    std::string Complete() override {
        completedOn = std::this_thread::get_id();
        return DownloadHandlerTexture::Complete();
    }
    // Must be declared before gate, whose initialiser takes the future from it; members are
    // initialised in declaration order. set_value may be called once per handler, as a second call
    // throws.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<bool> started{false};
    // A default-constructed id stands for "has not run", which the abort case relies on.
    std::thread::id decodedOn, completedOn;
};

TEST_F(WebTransportTest, PicturesDecodeOffTheMainThreadAndCompleteOnIt) {
    auto request = WebRequest::GetTexture(Url("/image/red4x3.png"));
    auto handler = std::make_shared<WatchedTexture>();
    // The handler is swapped before Send, so the watched one receives the data and does the
    // decoding.
    request->downloadHandler(handler);
    std::thread::id calledOn;
    request->completed = [&](WebRequest&) { calledOn = std::this_thread::get_id(); };
    request->Send(transport_);
    // One deadline covers both halves of the test, so together they have ten seconds for their
    // waiting loops.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!handler->started && std::chrono::steady_clock::now() < deadline) transport_.Wait(std::chrono::milliseconds(20));
    ASSERT_TRUE(handler->started);
    // The decoding holds nothing on the main thread: pumps go on while it waits.
    for (int i = 0; i < 5; ++i) transport_.Wait(std::chrono::milliseconds(5));
    // The download is over but the decoding is held at the gate; until it is released, the request
    // is not done and still counts as active.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(transport_.Active(), 1u);
    handler->release.set_value();
    while (!request->isDone() && std::chrono::steady_clock::now() < deadline) transport_.Wait(std::chrono::milliseconds(20));
    ASSERT_EQ(request->result(), WebRequestResult::Success) << request->error();
    EXPECT_NE(handler->decodedOn, std::this_thread::get_id());
    EXPECT_EQ(handler->completedOn, std::this_thread::get_id());
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    ASSERT_TRUE(handler->texture());
    EXPECT_EQ(handler->texture()->width(), 4);
    EXPECT_EQ(transport_.Active(), 0u);

    // Aborted while decoding: no callback, and the work ends on its own.
    auto aborted = WebRequest::GetTexture(Url("/image/red4x3.png"));
    auto held = std::make_shared<WatchedTexture>();
    aborted->downloadHandler(held);
    bool called = false;
    aborted->completed = [&](WebRequest&) { called = true; };
    aborted->Send(transport_);
    while (!held->started && std::chrono::steady_clock::now() < deadline) transport_.Wait(std::chrono::milliseconds(20));
    ASSERT_TRUE(held->started);
    // The worker is still held at the gate here, yet Active drops to zero at once: Abort does not
    // wait for the decoding to return.
    aborted->Abort();
    EXPECT_EQ(aborted->error(), "Request aborted");
    EXPECT_EQ(transport_.Active(), 0u);
    held->release.set_value();
    // Pumping after the release gives the finished decoding a chance to be delivered, so a stray
    // callback or Complete would be caught below.
    for (int i = 0; i < 5; ++i) transport_.Wait(std::chrono::milliseconds(5));
    EXPECT_FALSE(called);
    // Still the default id, so Complete did not run for the aborted request, although its decoding
    // had begun.
    EXPECT_EQ(held->completedOn, std::thread::id());
}

// A timed sequence waits for the request and goes on in the frame that saw it finish.
class Fetcher : public engine::Component {
public:
    std::string url;
    std::shared_ptr<WebRequest> request;
    int framesWaited = 0;
    bool finished = false;

protected:
    void Start() override { StartCoroutine(Fetch()); }
    void Update() override {
        // Counts only the updates between the creation of the request and the resumption of the
        // coroutine, that is, the frames that ran while the answer was pending.
        if (request && !finished) ++framesWaited;
    }

private:
    engine::Coroutine Fetch() {
        request = WebRequest::Get(url);
        // Suspends here without blocking; finished is set only once the coroutine resumes after
        // completion.
        co_await request->SendWebRequest();
        finished = true;
    }
};

class WebTransportWorldTest : public testsupport::WorldFixture {};

TEST_F(WebTransportWorldTest, SequenceAwaitsCompletionWithoutBlockingFrames) {
    auto peer = PeerProcess::Node("http_server.js");
    auto& fetcher = world().CreateGameObject("fetcher").AddComponent<Fetcher>();
    // Set after AddComponent has returned, so this relies on Start, which launches the coroutine
    // that reads url, running in a later Step.
    fetcher.url = peer.Url("/slow?ms=200");
    auto started = std::chrono::steady_clock::now();
    int frames = 0;
    while (!fetcher.finished && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
        Step();
        ++frames;
        // At 5 ms or more a frame, the 200 ms answer spans at most about 40 frames, which leaves
        // room above the five required below.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // ASSERT, because request stays null if the coroutine did not start, and the next line
    // dereferences it.
    ASSERT_TRUE(fetcher.finished);
    EXPECT_EQ(fetcher.request->result(), WebRequestResult::Success);
    // The frames went on while the answer was on its way.
    EXPECT_GT(fetcher.framesWaited, 5);
}

}  // namespace
