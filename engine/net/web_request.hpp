#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/coroutine.hpp"

namespace engine {

class Texture;
class WebTransport;
struct WebTransportSettings;

// How a finished request ended.
enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// Where a response body goes. The transport feeds it while the body arrives and completes it once.
class DownloadHandler {
public:
    virtual ~DownloadHandler() = default;
    // Takes the next piece of the body.
    virtual void Receive(std::span<const std::uint8_t> bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }
    // Work on the whole body that may take long, such as decoding a picture. A transport runs it on
    // a worker thread once the body is in, before Complete; it touches nothing but the handler. An
    // error text makes the request a data-processing error.
    virtual bool HasBackgroundWork() const { return false; }
    virtual std::string BackgroundWork(const WebTransportSettings& /*settings*/) { return {}; }
    // Called on the main thread once the whole body is in (and any background work done); an error
    // text makes the request a data-processing error.
    virtual std::string Complete() { return {}; }
    // The body received so far.
    const std::vector<std::uint8_t>& data() const { return data_; }
    std::string text() const { return std::string(data_.begin(), data_.end()); }

protected:
    std::vector<std::uint8_t> data_;
};

// Keeps the body in memory.
class DownloadHandlerBuffer : public DownloadHandler {};

// Keeps the body and decodes it as a picture (PNG, JPEG, BMP, TGA) when it is complete: off the
// main thread, and only when its header gives a size within the transport's picture limit.
class DownloadHandlerTexture : public DownloadHandler {
public:
    bool HasBackgroundWork() const override { return true; }
    // Decodes the pixels (refusing a picture over the limit before decoding it).
    std::string BackgroundWork(const WebTransportSettings& settings) override;
    // Makes the texture of the decoded pixels; decodes them first (within the default limit) when
    // no background work ran.
    std::string Complete() override;
    // The decoded picture; null until complete or when the body is not a picture.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    std::shared_ptr<Texture> texture_;
    bool decoded_ = false;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::string error_;
};

// A request body held in memory, with the type it is sent as.
class UploadHandlerRaw {
public:
    explicit UploadHandlerRaw(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}
    const std::vector<std::uint8_t>& data() const { return data_; }
    const std::string& contentType() const { return contentType_; }
    void contentType(std::string value) { contentType_ = std::move(value); }

private:
    std::vector<std::uint8_t> data_;
    std::string contentType_;
};

// Form fields in the order they were added: URL-encoded while it holds only text, multipart once
// it holds a file.
class WebForm {
public:
    void AddField(std::string name, std::string value);
    void AddBinaryData(std::string name, std::vector<std::uint8_t> bytes, std::string fileName, std::string mimeType);
    bool Empty() const { return fields_.empty(); }
    bool HasFiles() const;

    struct Encoded {
        std::vector<std::uint8_t> body;
        std::string contentType;
    };
    // The body and its content type; a multipart body gets a fresh random boundary.
    Encoded Encode() const;
    // The fields as a multipart body with the given boundary, files or not (for a content type
    // chosen beforehand, whose boundary the body must use).
    Encoded EncodeMultipart(const std::string& boundary) const;
    // A fresh random multipart boundary.
    static std::string NewBoundary();

private:
    struct Field {
        std::string name;
        std::string value;
        bool file = false;
        std::string fileName;
        std::string mimeType;
    };
    std::vector<Field> fields_;
};

// Percent-encodes text for a URL query or an URL-encoded form (spaces as "+").
std::string UrlEncodeFormValue(std::string_view text);

// One HTTP request: built on the main thread, sent through the world's web transport, answered
// there too. A timed sequence awaits it with `co_await request->SendWebRequest();`.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    WebRequest(std::string method, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::shared_ptr<WebRequest> Create(std::string method, std::string url);
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Delete(std::string url);
    static std::shared_ptr<WebRequest> Head(std::string url);
    // A POST of the form's fields (with its content type), or of no body for an empty form.
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);
    // A texture download (the body decoded as a picture).
    static std::shared_ptr<WebRequest> GetTexture(std::string url);

    const std::string& method() const { return method_; }
    void method(std::string value) { method_ = std::move(value); }
    const std::string& url() const { return url_; }
    void url(std::string value) { url_ = std::move(value); }

    // Sets or replaces a request header (names compare without case).
    void SetRequestHeader(std::string name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return requestHeaders_; }

    const std::shared_ptr<DownloadHandler>& downloadHandler() const { return download_; }
    void downloadHandler(std::shared_ptr<DownloadHandler> value) { download_ = std::move(value); }
    const std::shared_ptr<UploadHandlerRaw>& uploadHandler() const { return upload_; }
    void uploadHandler(std::shared_ptr<UploadHandlerRaw> value) { upload_ = std::move(value); }

    // Starts the transfer on the current world's transport and returns the wait for its end.
    WaitUntil SendWebRequest();
    // Starts the transfer on a given transport.
    void Send(WebTransport& transport);
    // Ends a transfer in progress as a connection error "Request aborted"; no callback follows.
    void Abort();
    // Aborts and lets go of the handlers.
    void Dispose();

    bool isDone() const { return result_ != WebRequestResult::InProgress; }
    bool started() const { return started_; }
    WebRequestResult result() const { return result_; }
    // Why the request failed; empty on success.
    const std::string& error() const { return error_; }
    // The HTTP status of the last response; 0 when none arrived.
    long responseCode() const { return responseCode_; }
    // The headers of the last response (after redirects), names as sent.
    const std::map<std::string, std::string>& responseHeaders() const { return responseHeaders_; }
    // A response header by name without case; empty when absent.
    std::string GetResponseHeader(std::string_view name) const;
    // 0 to 1; 1 once done.
    float uploadProgress() const;
    float downloadProgress() const;
    std::uint64_t uploadedBytes() const { return uploaded_; }
    std::uint64_t downloadedBytes() const { return downloaded_; }

    // Called on the main thread once the request is done (not after Abort).
    std::function<void(WebRequest&)> completed;

private:
    friend class WebTransport;

    std::string method_;
    std::string url_;
    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    std::shared_ptr<DownloadHandler> download_;
    std::shared_ptr<UploadHandlerRaw> upload_;

    WebTransport* transport_ = nullptr;
    void* easy_ = nullptr;
    bool started_ = false;
    WebRequestResult result_ = WebRequestResult::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::map<std::string, std::string> responseHeaders_;
    std::uint64_t uploaded_ = 0, uploadTotal_ = 0, downloaded_ = 0, downloadTotal_ = 0;
};

}  // namespace engine
