// TLS on the loopback: peers with a certificate from a CA made for the test. Peers are verified
// always; the CA is trusted only when given as the extra CA file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/core/main_thread_queue.hpp"
#include "engine/net/socket_io_client.hpp"
#include "engine/net/web_request.hpp"
#include "engine/net/web_transport.hpp"
#include "tests/support/peer_process.hpp"
#include "tests/support/process_runner.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/step_until.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using testsupport::PeerProcess;
using testsupport::ProcessRunner;

// A CA and a server certificate for 127.0.0.1 signed by it, in a temporary folder.
class TestCertificates {
public:
    TestCertificates() {
        std::ofstream(dir_ / "ext.cnf") << "subjectAltName=IP:127.0.0.1\n";
        // -x509 makes the certificate sign itself, as a root does, and -nodes leaves the key
        // without a passphrase so that later commands can use it unattended.
        Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             Path("ca.key"), "-out", Path("ca.pem"), "-days", "2", "-subj", "/CN=Zephyrcraft test CA"});
        // This CA signs none of the certificates here. Used as the trust store, it gives a
        // readable file that does not vouch for the server.
        Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             Path("other-ca.key"), "-out", Path("other-ca.pem"), "-days", "2", "-subj", "/CN=Another CA"});
        // Only a request, signed several times below. All resulting certificates hold the same
        // public key, so server.key fits whichever one a peer is started with.
        Run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", Path("server.key"),
             "-out", Path("server.csr"), "-subj", "/CN=127.0.0.1"});
        // The subjectAltName comes in through -extfile at signing time, so each signing has to
        // name the file again.
        Run({"openssl", "x509", "-req", "-in", Path("server.csr"), "-CA", Path("ca.pem"), "-CAkey", Path("ca.key"), "-CAcreateserial",
             "-out", Path("server.pem"), "-days", "2", "-extfile", Path("ext.cnf")});
        // The same key under certificates that fail one way each: expired yesterday, and signed by
        // nobody but itself.
        Run({"openssl", "x509", "-req", "-in", Path("server.csr"), "-CA", Path("ca.pem"), "-CAkey", Path("ca.key"), "-CAcreateserial",
             "-out", Path("expired.pem"), "-days", "-1", "-extfile", Path("ext.cnf")});
        // Signed with the server's own key instead of the CA's, so trusting the test CA does not
        // help it.
        Run({"openssl", "x509", "-req", "-in", Path("server.csr"), "-key", Path("server.key"), "-out", Path("self-signed.pem"), "-days", "2",
             "-extfile", Path("ext.cnf")});
    }
    // Faulty certificates for the same key: expired (signed by the CA), for another name (signed by
    // the CA), and self-signed.
    void MakeFaulty() {
        // Needs the CA files and server.csr from the constructor. The certificate made with this
        // name is in date and signed by the CA, which leaves the host name as its only fault.
        std::ofstream(dir_ / "other.cnf") << "subjectAltName=DNS:other.test\n";
        Run({"openssl", "x509", "-req", "-in", Path("server.csr"), "-CA", Path("ca.pem"), "-CAkey", Path("ca.key"), "-CAcreateserial",
             "-out", Path("expired.pem"), "-days", "-1", "-extfile", Path("ext.cnf")});
        Run({"openssl", "x509", "-req", "-in", Path("server.csr"), "-CA", Path("ca.pem"), "-CAkey", Path("ca.key"), "-CAcreateserial",
             "-out", Path("wrongname.pem"), "-days", "2", "-extfile", Path("other.cnf")});
        // The file name has no hyphen, unlike the constructor's self-signed.pem.
        // CertificateErrorsSayWhy reads this one and SecureSocketsSayWhyACertificateIsRefused the
        // other, so renaming either means changing its test.
        Run({"openssl", "x509", "-req", "-in", Path("server.csr"), "-key", Path("server.key"), "-out", Path("selfsigned.pem"), "-days", "2",
             "-extfile", Path("ext.cnf")});
    }
    // Only joins the names; it does not check that the file exists, and it also serves for files
    // about to be written.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

private:
    static void Run(std::vector<std::string> args) {
        auto result = ProcessRunner::Run(std::move(args));
        // Throwing stops at the first failed command with its output, before a missing file can
        // show up as a puzzling TLS error in some test.
        if (result.exitCode != 0) throw std::runtime_error("openssl failed: " + result.out);
    }
    // Being a member with an initializer, the folder exists before the constructor body writes
    // into it.
    testsupport::TempDir dir_{"zc_tls"};
};

// The certificates and two TLS peers are made once and shared by the tests of the suite. A test
// that needs another certificate starts a peer of its own and leaves these running.
class TlsTest : public testsupport::WorldFixture {
protected:
    // The certificates come first because the peers are given their paths through the environment,
    // which must be set before each process starts. The variables are local to this function: an
    // http_server.js started later without them serves plain http, which
    // NoRedirectFromHttpsToPlainHttp relies on.
    static void SetUpTestSuite() {
        certificates_.emplace();
        testsupport::ScopedEnv cert("ZC_TLS_CERT", certificates_->Path("server.pem"));
        testsupport::ScopedEnv key("ZC_TLS_KEY", certificates_->Path("server.key"));
        http_.emplace(PeerProcess::Node("http_server.js"));
        sockets_.emplace(PeerProcess::Node("socketio_server.js"));
    }
    static void TearDownTestSuite() {
        // The peers go before the certificates they were started with.
        http_.reset();
        sockets_.reset();
        certificates_.reset();
    }
    static std::string Https(const PeerProcess& peer, const std::string& path) {
        return "https://127.0.0.1:" + std::to_string(peer.port()) + path;
    }

    // Optionals, so that nothing is generated or started until SetUpTestSuite fills them, and so
    // that TearDownTestSuite can end them at a chosen moment.
    static inline std::optional<TestCertificates> certificates_;
    static inline std::optional<PeerProcess> http_, sockets_;
};

TEST_F(TlsTest, WebRequestsVerifyThePeer) {
    // Starts with default settings, so the test CA is unknown to it.
    engine::WebTransport transport;
    // Waits in slices of 20 ms until the request is done or ten seconds have passed. A timeout is
    // not reported here; the checks on the result have to show it.
    auto run = [&](const std::shared_ptr<engine::WebRequest>& request) {
        request->Send(transport);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) transport.Wait(std::chrono::milliseconds(20));
    };
    auto untrusted = engine::WebRequest::Get(Https(*http_, "/ok"));
    run(untrusted);
    EXPECT_EQ(untrusted->result(), engine::WebRequestResult::ConnectionError);
    // Zero because the handshake failed before an HTTP reply could arrive.
    EXPECT_EQ(untrusted->responseCode(), 0);

    // Settings are copied out, changed and set again as a whole, which keeps the other values. The
    // same transport is used again, so the added CA is the only difference between the two
    // requests.
    auto settings = transport.settings();
    settings.extraCaFile = certificates_->Path("ca.pem");
    transport.settings(settings);
    auto trusted = engine::WebRequest::Get(Https(*http_, "/ok"));
    run(trusted);
    EXPECT_EQ(trusted->result(), engine::WebRequestResult::Success) << trusted->error();
    EXPECT_EQ(trusted->responseCode(), 200);
}

// Runs a request on its own transport to the end.
void RunOn(engine::WebTransport& transport, const std::shared_ptr<engine::WebRequest>& request) {
    // Returns quietly after ten seconds even if the request is still running, so callers must
    // check the result themselves.
    request->Send(transport);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->isDone() && std::chrono::steady_clock::now() < deadline) transport.Wait(std::chrono::milliseconds(20));
}

TEST_F(TlsTest, CertificateErrorsSayWhy) {
    certificates_->MakeFaulty();
    // The reasons are matched as parts of the error text, so wording around them may vary, but a
    // change of the TLS library's own phrases would break the test.
    const std::pair<const char*, const char*> cases[] = {
        {"expired.pem", "certificate has expired"},
        {"wrongname.pem", "no alternative certificate subject name matches target host name '127.0.0.1'"},
        {"selfsigned.pem", "self-signed certificate"},
    };
    for (const auto& [certificate, reason] : cases) {
        // Set before the peer starts and renewed on each turn: the certificate is chosen by the
        // environment at start, so each case needs a new process.
        testsupport::ScopedEnv cert("ZC_TLS_CERT", certificates_->Path(certificate));
        testsupport::ScopedEnv key("ZC_TLS_KEY", certificates_->Path("server.key"));
        auto peer = PeerProcess::Node("http_server.js");
        engine::WebTransport transport;
        auto settings = transport.settings();
        settings.extraCaFile = certificates_->Path("ca.pem");  // the CA is trusted: only the named fault is left
        transport.settings(settings);
        auto request = engine::WebRequest::Get(Https(peer, "/ok"));
        RunOn(transport, request);
        EXPECT_EQ(request->result(), engine::WebRequestResult::ConnectionError) << certificate;
        EXPECT_NE(request->error().find(reason), std::string::npos) << request->error();
    }
}

TEST_F(TlsTest, NoRedirectFromHttpsToPlainHttp) {
    // Started without the certificate variables, so this peer speaks plain http.
    auto plain = PeerProcess::Node("http_server.js");
    engine::WebTransport transport;
    auto settings = transport.settings();
    settings.extraCaFile = certificates_->Path("ca.pem");
    transport.settings(settings);
    // A 307 would send the POST body again, in clear.
    auto post = engine::WebRequest::Create("POST", Https(*http_, "/redirect-to?status=307&url=" + plain.Url("/echo")));
    post->uploadHandler(std::make_shared<engine::UploadHandlerRaw>(std::vector<std::uint8_t>{'p', 'w'}));
    RunOn(transport, post);
    EXPECT_EQ(post->result(), engine::WebRequestResult::ConnectionError);
    // The exact text shows that the client itself refused to follow, as opposed to a connection
    // that happened to fail.
    EXPECT_EQ(post->error(), "Refused a redirect from https to plain http");
    // /echo would have sent the body back, so empty data fits with the POST never having been
    // repeated.
    EXPECT_TRUE(post->downloadHandler()->data().empty());

    // A redirect that stays on https is still followed, so the refusal above concerns the change
    // of scheme and not redirects in general.
    auto secure = engine::WebRequest::Get(Https(*http_, "/redirect-to?status=302&url=" + Https(*http_, "/ok")));
    RunOn(transport, secure);
    EXPECT_EQ(secure->result(), engine::WebRequestResult::Success) << secure->error();
    // A plain request may still be sent on to https.
    auto upgraded = engine::WebRequest::Get(plain.Url("/redirect-to?url=" + Https(*http_, "/ok")));
    // The second hop is verified as usual and succeeds because this transport was given the test
    // CA.
    RunOn(transport, upgraded);
    EXPECT_EQ(upgraded->result(), engine::WebRequestResult::Success) << upgraded->error();
}

// SSL_CERT_FILE, when set, is the store the system's CAs would be; the extra CA file adds to it.
TEST_F(TlsTest, WebRequestsFollowSslCertFile) {
    // An empty error means that the text is not compared, only the result.
    struct Case {
        std::string certFile, extraCaFile;
        engine::WebRequestResult result;
        std::string error;
    };
    // The fourth case shows that an unreadable SSL_CERT_FILE is an error in itself: the request
    // fails although the extra CA file alone would vouch for the server.
    const Case cases[] = {
        {certificates_->Path("ca.pem"), "", engine::WebRequestResult::Success, ""},
        {certificates_->Path("other-ca.pem"), "", engine::WebRequestResult::ConnectionError, ""},
        {certificates_->Path("other-ca.pem"), certificates_->Path("ca.pem"), engine::WebRequestResult::Success, ""},
        {"/nonexistent/certs.pem", certificates_->Path("ca.pem"), engine::WebRequestResult::ConnectionError,
         "Cannot read the trusted CA file /nonexistent/certs.pem"},
        {"", "", engine::WebRequestResult::ConnectionError, ""},  // empty: the system's store
    };
    for (const auto& c : cases) {
        // Declared before the transport, so the variable is set when the transport is made and
        // stays set until the request has ended.
        testsupport::ScopedEnv certFile("SSL_CERT_FILE", c.certFile);
        engine::WebTransport transport;
        auto settings = transport.settings();
        settings.extraCaFile = c.extraCaFile;
        transport.settings(settings);
        auto request = engine::WebRequest::Get(Https(*http_, "/ok"));
        RunOn(transport, request);
        SCOPED_TRACE(c.certFile + " + " + c.extraCaFile);
        EXPECT_EQ(request->result(), c.result) << request->error();
        if (!c.error.empty()) {
            EXPECT_EQ(request->error(), c.error);
        }
    }
}

TEST_F(TlsTest, SecureSocketsVerifyThePeer) {
    // The managers are handed the main thread queue's poster, so the test waits by stepping the
    // world; sleeping would not let the callbacks run.
    auto poster = world().Extension<engine::MainThreadQueue>().Poster();
    engine::SocketIoOptions options;
    // One failed attempt is then final, and no retry can report a second error while the test goes
    // on.
    options.reconnection = false;
    engine::SocketIoManager untrusted(Https(*sockets_, "/socket.io/"), poster, options);
    // Null stands for "no error yet", and the waits below end when a handler replaces it.
    nlohmann::json error;
    untrusted.Socket().onConnectError = [&](engine::SocketIoSocket&, const nlohmann::json& e) { error = e; };
    // A fatal check, because reading a string from the message of a still null error would throw.
    ASSERT_TRUE(testsupport::StepUntil(world(), [&] { return !error.is_null(); }));
    EXPECT_NE(error["message"].get<std::string>().find("TLS handshake failed"), std::string::npos) << error;

    options.extraCaFile = "/nonexistent/ca.pem";
    engine::SocketIoManager missing(Https(*sockets_, "/"), poster, options);
    // Cleared before the next wait, which would otherwise end at once on the error of the first
    // manager.
    error = nullptr;
    missing.Socket().onConnectError = [&](engine::SocketIoSocket&, const nlohmann::json& e) { error = e; };
    ASSERT_TRUE(testsupport::StepUntil(world(), [&] { return !error.is_null(); }));
    // An unreadable CA file is reported by its path and not as a failed handshake, so a wrong
    // setting can be told from a wrong certificate.
    EXPECT_EQ(error["message"], "Cannot read the trusted CA file /nonexistent/ca.pem");

    options.extraCaFile = certificates_->Path("ca.pem");
    // The wss form of the address is used here and the https form above; the client takes both.
    engine::SocketIoManager trusted("wss://127.0.0.1:" + std::to_string(sockets_->port()) + "/socket.io/", poster, options);
    auto& socket = trusted.Socket();
    nlohmann::json acked;
    // Emitted without waiting for the connection, so the client has to keep the event until it is
    // up. The acknowledgement with the same argument proves the whole path over TLS.
    socket.Emit("ack", nlohmann::json::array({"secure"}), [&](const nlohmann::json& args) { acked = args; });
    ASSERT_TRUE(testsupport::StepUntil(world(), [&] { return !acked.is_null(); }));
    EXPECT_EQ(acked, nlohmann::json::array({"secure"}));
}

// The socket client trusts as the web requests do: SSL_CERT_FILE, when set, is the whole store, and
// the extra CA file adds to it.
TEST_F(TlsTest, SecureSocketsFollowSslCertFile) {
    struct Case {
        std::string certFile, extraCaFile;
        bool connects;
        std::string error;
    };
    // These are the same store combinations as in WebRequestsFollowSslCertFile, so a change of the
    // trust rules has to keep both tables in step.
    const Case cases[] = {
        {certificates_->Path("ca.pem"), "", true, ""},
        {certificates_->Path("other-ca.pem"), "", false, "TLS handshake failed"},
        {certificates_->Path("other-ca.pem"), certificates_->Path("ca.pem"), true, ""},
        {"/nonexistent/certs.pem", certificates_->Path("ca.pem"), false,
         "Cannot read the trusted CA file /nonexistent/certs.pem"},
        {"", "", false, "TLS handshake failed"},  // empty: the system's store, which knows no test CA
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.certFile + " + " + c.extraCaFile);
        testsupport::ScopedEnv certFile("SSL_CERT_FILE", c.certFile);
        engine::SocketIoOptions options;
        options.reconnection = false;
        options.extraCaFile = c.extraCaFile;
        engine::SocketIoManager manager("wss://127.0.0.1:" + std::to_string(sockets_->port()) + "/socket.io/",
                                        world().Extension<engine::MainThreadQueue>().Poster(), options);
        nlohmann::json error, acked;
        manager.Socket().onConnectError = [&](engine::SocketIoSocket&, const nlohmann::json& e) { error = e; };
        manager.Socket().Emit("ack", nlohmann::json::array({"secure"}), [&](const nlohmann::json& args) { acked = args; });
        // Waits for whichever comes first, error or acknowledgement, so a wrong outcome fails at
        // the checks below and not by running out of time.
        ASSERT_TRUE(testsupport::StepUntil(world(), [&] { return !error.is_null() || !acked.is_null(); }));
        if (c.connects) {
            EXPECT_EQ(acked, nlohmann::json::array({"secure"})) << error;
        } else {
            // If the server was accepted by mistake, error is still null; stopping here prints the
            // acknowledgement and avoids reading a message that is not there.
            ASSERT_TRUE(error.is_object()) << acked;
            EXPECT_NE(error["message"].get<std::string>().find(c.error), std::string::npos) << error;
        }
    }
}

// A refused certificate is named with the reason, as the web requests name it.
TEST_F(TlsTest, SecureSocketsSayWhyACertificateIsRefused) {
    // The variables are needed only while the process starts, so they may go out of scope when the
    // running peer is returned.
    auto serve = [&](const std::string& certificate) {
        testsupport::ScopedEnv cert("ZC_TLS_CERT", certificates_->Path(certificate));
        testsupport::ScopedEnv key("ZC_TLS_KEY", certificates_->Path("server.key"));
        return PeerProcess::Node("socketio_server.js");
    };
    PeerProcess expired = serve("expired.pem"), selfSigned = serve("self-signed.pem");
    // The third case uses the suite's own server, whose certificate is in order but names only the
    // address 127.0.0.1. Reaching it as localhost makes the name the sole mismatch.
    struct Case {
        std::string url;
        std::string reason;
    } cases[] = {
        {"wss://127.0.0.1:" + std::to_string(expired.port()) + "/", "certificate has expired"},
        {"wss://127.0.0.1:" + std::to_string(selfSigned.port()) + "/", "self-signed certificate"},
        {"wss://localhost:" + std::to_string(sockets_->port()) + "/", "hostname mismatch"},
    };
    engine::SocketIoOptions options;
    options.reconnection = false;
    options.extraCaFile = certificates_->Path("ca.pem");  // the test CA is trusted: each fails for its own reason only
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        engine::SocketIoManager manager(c.url, world().Extension<engine::MainThreadQueue>().Poster(), options);
        nlohmann::json error;
        manager.Socket().onConnectError = [&](engine::SocketIoSocket&, const nlohmann::json& e) { error = e; };
        ASSERT_TRUE(testsupport::StepUntil(world(), [&] { return !error.is_null(); }));
        // The whole message is compared, for example "TLS handshake failed: certificate verify
        // failed (certificate has expired)", so a change to the client's prefix or brackets has to
        // be made here too.
        EXPECT_EQ(error["message"], "TLS handshake failed: certificate verify failed (" + c.reason + ")");
    }
}

}  // namespace
