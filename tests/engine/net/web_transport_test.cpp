/*
 * Runs web requests against a local HTTP peer process and checks what the caller sees: status,
 * result, error text, headers, bodies and progress. A request does nothing by itself after Send;
 * the transport has to be driven by Wait until the request is done, which the Run helper does
 * under a time limit. Most checks on outgoing data read the peer's JSON echo of the request. The
 * last test drives a request from a coroutine inside a stepped world instead.
 */
#include "engine/net/web_transport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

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

class WebTransportTest : public ::testing::Test {
protected:
    // One peer serves the whole suite, as starting a process for each test would be slow.
    static void SetUpTestSuite() { peer_.emplace(PeerProcess::Node("http_server.js")); }
    static void TearDownTestSuite() { peer_.reset(); }

    static std::string Url(const std::string& path) { return peer_->Url(path); }

    // Sends and drives the transport until the request is done (or ten seconds passed).
    static void Run(WebTransport& transport, const std::shared_ptr<WebRequest>& request) {
        request->Send(transport);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) transport.Wait(std::chrono::milliseconds(20));
        // A fatal assertion returns from this helper only. The calling test carries on, so its
        // later checks may fail as well.
        ASSERT_TRUE(request->isDone()) << request->url();
    }
    void Run(const std::shared_ptr<WebRequest>& request) { Run(transport_, request); }

    // The peer wraps its answers in a "Data" member. A missing member or a body that is not JSON
    // throws, which fails the test.
    static nlohmann::json Echo(const std::shared_ptr<WebRequest>& request) {
        return engine::ParseJson(request->downloadHandler()->text()).at("Data");
    }

    static inline std::optional<PeerProcess> peer_;
    // A new transport for each test, so settings changed in one do not reach the next.
    WebTransport transport_;
};

struct StatusCase {
    const char* path;
    long status;
    WebRequestResult result;
    const char* error;
};

TEST_F(WebTransportTest, StatusCodesAndResults) {
    // For a protocol error the error text is the response's status line; for a success it is
    // empty.
    const StatusCase cases[] = {
        {"/ok", 200, WebRequestResult::Success, ""},
        {"/created", 201, WebRequestResult::Success, ""},
        {"/nocontent", 204, WebRequestResult::Success, ""},
        {"/status/404", 404, WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found"},
        {"/crash", 500, WebRequestResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        auto request = WebRequest::Get(Url(c.path));
        Run(request);
        EXPECT_EQ(request->responseCode(), c.status) << c.path;
        EXPECT_EQ(request->result(), c.result) << c.path;
        EXPECT_EQ(request->error(), c.error) << c.path;
        // Holds for the error answers and for the 204, which has no body to measure progress by.
        EXPECT_EQ(request->downloadProgress(), 1.0f);
    }
    auto ok = WebRequest::Get(Url("/ok"));
    Run(ok);
    // The two lookups differ in case on purpose: header names match in any case.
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
    // HEAD stands apart from the loop because its answer has no body for Echo to parse.
    auto head = WebRequest::Head(Url("/echo"));
    Run(head);
    EXPECT_EQ(head->result(), WebRequestResult::Success);
    EXPECT_EQ(head->responseCode(), 200);
    EXPECT_TRUE(head->downloadHandler()->data().empty());
}

TEST_F(WebTransportTest, BodiesFormsAndHeaders) {
    engine::WebForm form;
    // Covers the three encodings seen below: é becomes its UTF-8 bytes %C3%A9, a space becomes
    // "+", and "&" becomes %26 so that it does not end the field.
    form.AddField("name", "Zé & co");
    form.AddField("level", "7");
    auto encoded = WebRequest::Post(Url("/echo"), form);
    Run(encoded);
    auto echo = Echo(encoded);
    EXPECT_EQ(echo.at("headers").at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(echo.at("body"), "name=Z%C3%A9+%26+co&level=7");

    // Binary data turns the same form into multipart, with the earlier fields still in it. The
    // three bytes spell PNG in ASCII, which the body check looks for.
    form.AddBinaryData("file", {0x50, 0x4e, 0x47}, "a\"b.png", "image/png");
    auto multipart = WebRequest::Post(Url("/echo"), form);
    Run(multipart);
    echo = Echo(multipart);
    std::string type = echo.at("headers").at("content-type");
    // Fatal, because the boundary is cut from this text: what follows the first "=" is the
    // boundary.
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u);
    std::string boundary = type.substr(type.find('=') + 1);
    std::string body = echo.at("body");
    EXPECT_NE(body.find("--" + boundary + "\r\nContent-Disposition: form-data; name=\"level\"\r\n\r\n7\r\n"), std::string::npos);
    // The quote in the file name must arrive escaped, or it would end the filename value early.
    EXPECT_NE(body.find("name=\"file\"; filename=\"a\\\"b.png\"\r\nContent-Type: image/png\r\n\r\nPNG\r\n"), std::string::npos);
    EXPECT_NE(body.find("--" + boundary + "--\r\n"), std::string::npos);
    EXPECT_EQ(multipart->uploadProgress(), 1.0f);
    // The upload count covers the body alone, without request line or headers, so it equals
    // Content-Length.
    EXPECT_EQ(std::to_string(multipart->uploadedBytes()), echo.at("headers").at("content-length"));

    auto raw = WebRequest::Create("PUT", Url("/echo"));
    auto upload = std::make_shared<engine::UploadHandlerRaw>(std::vector<std::uint8_t>{'{', '}'});
    // The content type set on the handler goes out as the request's header.
    upload->contentType("application/json");
    raw->uploadHandler(upload);
    raw->SetRequestHeader("X-Token", "one");
    raw->SetRequestHeader("x-token", "two");             // replaces, whatever the case
    raw->SetRequestHeader("X-Evil\r\nInjected", "yes");  // refused: it would add a header
    // A line break in the value drops the whole header, so neither "injected" nor "x-split" may
    // reach the peer.
    raw->SetRequestHeader("X-Split", "a\r\nInjected: yes");
    Run(raw);
    echo = Echo(raw);
    EXPECT_EQ(echo.at("method"), "PUT");
    EXPECT_EQ(echo.at("body"), "{}");
    EXPECT_EQ(echo.at("headers").at("content-type"), "application/json");
    EXPECT_EQ(echo.at("headers").at("x-token"), "two");
    EXPECT_FALSE(echo.at("headers").contains("injected"));
    EXPECT_FALSE(echo.at("headers").contains("x-split"));
}

TEST_F(WebTransportTest, RedirectsAreFollowedAndLimited) {
    auto redirected = WebRequest::Get(Url("/redirect"));
    Run(redirected);
    EXPECT_EQ(redirected->responseCode(), 200);
    EXPECT_EQ(Echo(redirected).at("name"), "zephyr");

    // Redirects without end must stop at the transport's limit and be reported as a connection
    // error, not run into the deadline.
    auto loop = WebRequest::Get(Url("/loop"));
    Run(loop);
    EXPECT_EQ(loop->result(), WebRequestResult::ConnectionError);
    EXPECT_NE(loop->error().find("redirect"), std::string::npos) << loop->error();
}

TEST_F(WebTransportTest, BrokenTransfersEndAsConnectionErrors) {
    auto dropped = WebRequest::Get(Url("/drop"));
    Run(dropped);
    EXPECT_EQ(dropped->result(), WebRequestResult::ConnectionError);
    // The connection ends before a status line arrives, so the code stays 0.
    EXPECT_EQ(dropped->responseCode(), 0);
    EXPECT_FALSE(dropped->error().empty());

    auto settings = transport_.settings();
    // The limit is 1048576 bytes and both paths ask for 2097152, twice that. A chunked body
    // announces no length, so the limit has to hold for bytes as they arrive too.
    settings.maxResponseBytes = 1024 * 1024;
    // Ends the stalled request after about a second, well inside the ten that Run allows.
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

    // This copy still carries the size and speed limits from above. The CA file is checked even
    // for /ok, which succeeds elsewhere, so a bad path is an error and is not ignored.
    settings.extraCaFile = "/nonexistent/ca.pem";
    transport_.settings(settings);
    auto noCa = WebRequest::Get(Url("/ok"));
    Run(noCa);
    EXPECT_EQ(noCa->error(), "Cannot read the trusted CA file /nonexistent/ca.pem");
}

TEST_F(WebTransportTest, RefusedConnection) {
    // A peer of its own, since killing the shared one would break the other tests. Its port had a
    // listener a moment ago and now has none.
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
    // Each size differs by one byte (200000 to 200005), so answers delivered to the wrong request
    // would show.
    for (int i = 0; i < 6; ++i) requests.push_back(WebRequest::Get(Url("/big?bytes=" + std::to_string(200000 + i))));
    for (auto& r : requests) r->Send(transport_);
    // Counted before any Wait: Send registers a request at once, but none can be finished yet.
    EXPECT_EQ(transport_.Active(), 6u);
    EXPECT_FALSE(requests[0]->isDone());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (transport_.Active() > 0 && std::chrono::steady_clock::now() < deadline) transport_.Wait(std::chrono::milliseconds(20));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(requests[i]->result(), WebRequestResult::Success);
        EXPECT_EQ(requests[i]->downloadedBytes(), 200000u + i);
        EXPECT_EQ(requests[i]->downloadHandler()->data().size(), 200000u + i);
    }
    // A request is good for one Send, even after it has succeeded.
    EXPECT_THROW(requests[0]->Send(transport_), std::logic_error);
}

TEST_F(WebTransportTest, AbortStopsWithoutCallback) {
    auto request = WebRequest::Get(Url("/slow?ms=2000"));
    bool called = false;
    request->completed = [&](WebRequest&) { called = true; };
    request->Send(transport_);
    // Lets the transfer get under way; the answer takes 2000 ms, so it cannot have finished.
    transport_.Wait(std::chrono::milliseconds(20));
    request->Abort();
    // Abort takes effect at once, with no further Wait needed.
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_EQ(transport_.Active(), 0u);
    // Gives a late callback the chance to fire before the check that none did.
    transport_.Wait(std::chrono::milliseconds(20));
    EXPECT_FALSE(called);
}

TEST_F(WebTransportTest, TextureDownloads) {
    auto png = WebRequest::GetTexture(Url("/image/red4x3.png"));
    Run(png);
    ASSERT_EQ(png->result(), WebRequestResult::Success);
    // GetTexture installs a texture handler; with another kind the cast gives null and the
    // assertion stops the test before the pointer is used.
    auto* handler = dynamic_cast<engine::DownloadHandlerTexture*>(png->downloadHandler().get());
    ASSERT_TRUE(handler && handler->texture());
    EXPECT_EQ(handler->texture()->width(), 4);
    EXPECT_EQ(handler->texture()->height(), 3);

    // The decoding failure is expected, so logging to stderr is off just for this request.
    engine::Debug::SetStderrEnabled(false);
    auto broken = WebRequest::GetTexture(Url("/broken.png"));
    Run(broken);
    engine::Debug::SetStderrEnabled(true);
    EXPECT_EQ(broken->result(), WebRequestResult::DataProcessingError);
    // The transfer itself succeeded, so the status stays 200 while the result reports that the
    // image could not be decoded.
    EXPECT_EQ(broken->responseCode(), 200);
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
        // Counts the frames between the creation of the request and the coroutine's resumption.
        if (request && !finished) ++framesWaited;
    }

private:
    engine::Coroutine Fetch() {
        // Kept in a member so that Update and the test can see the request while the coroutine is
        // suspended.
        request = WebRequest::Get(url);
        // Suspends here and hands control back to the frame loop; the next line runs only once the
        // request has ended.
        co_await request->SendWebRequest();
        finished = true;
    }
};

class WebTransportWorldTest : public testsupport::WorldFixture {};

TEST_F(WebTransportWorldTest, SequenceAwaitsCompletionWithoutBlockingFrames) {
    auto peer = PeerProcess::Node("http_server.js");
    auto& fetcher = world().CreateGameObject("fetcher").AddComponent<Fetcher>();
    // Set before the first Step, because Start launches the coroutine that reads it.
    fetcher.url = peer.Url("/slow?ms=200");
    auto started = std::chrono::steady_clock::now();
    int frames = 0;
    while (!fetcher.finished && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
        Step();
        ++frames;
        // Paces the loop: 200 ms at 5 ms or more a frame gives at most about 40 frames, so the
        // bound of 5 leaves room for a slow machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(fetcher.finished);
    EXPECT_EQ(fetcher.request->result(), WebRequestResult::Success);
    // The frames went on while the answer was on its way.
    EXPECT_GT(fetcher.framesWaited, 5);
}

}  // namespace
