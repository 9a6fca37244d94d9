/*
 * Builds HTTP requests and their form bodies, and holds the state that a transport fills in while
 * a request runs. A form becomes either URL-encoded text or a multipart body, which goes with its
 * content type into the upload handler of a POST. Sending hands the request to a transport once;
 * from then on the transport writes the result, error, headers and byte counts, and the accessors
 * here read them. Aborting detaches the request from its transport before the outcome is written.
 * The texture handler splits its work in two: decoding, which needs no texture, and then making
 * the texture.
 */
#include "engine/net/web_request.hpp"
#include "engine/core/world_context.hpp"

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>

#include "engine/core/world.hpp"
#include "engine/net/web_transport.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts keep bytes above 127 from reaching std::tolower as negative values, which is undefined.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void Append(std::vector<std::uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Quotes and backslashes would end a multipart parameter early; line breaks would start a header.
std::string MultipartParameter(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The backslash goes in ahead of the character it escapes, so a"b becomes a\"b; CR and LF
        // are dropped, not escaped.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\r' || c == '\n') continue;
        out += c;
    }
    return out;
}

// The boundaries are one of the world's random sources.
std::mt19937_64& BoundaryRandom() {
    static WorldRandomSource<std::mt19937_64> random;
    return random.get();
}

std::string RandomBoundary() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Both ends are included: 26 + 26 + 10 characters give the indices 0 to 61, which leaves out
    // the array's closing NUL.
    std::uniform_int_distribution<int> pick(0, 61);
    std::string boundary = "----zcFormBoundary";
    for (int i = 0; i < 24; ++i) boundary += kAlphabet[pick(BoundaryRandom())];
    return boundary;
}

}  // namespace

std::string DownloadHandlerTexture::BackgroundWork(const WebTransportSettings& settings) {
    auto decoded = Texture::DecodePixels(data_, settings.maxPictureWidth, settings.maxPictureHeight);
    // Set even when decoding failed, so that Complete reports the stored error and does not decode
    // the same body again.
    decoded_ = true;
    width_ = decoded.width;
    height_ = decoded.height;
    pixels_ = std::move(decoded.rgba);
    error_ = std::move(decoded.error);
    return error_;
}

std::string DownloadHandlerTexture::Complete() {
    // Without background work, decoding happens here on the calling thread, with default settings
    // in place of the transport's own.
    if (!decoded_) BackgroundWork(WebTransportSettings{});
    if (!error_.empty()) return error_;
    texture_ = Texture::FromPixels(width_, height_, std::move(pixels_));
    pixels_.clear();
    return texture_ ? std::string() : std::string("Received data is not a picture that can be decoded");
}

void WebForm::AddField(std::string name, std::string value) {
    fields_.push_back({std::move(name), std::move(value), false, {}, {}});
}

void WebForm::AddBinaryData(std::string name, std::vector<std::uint8_t> bytes, std::string fileName, std::string mimeType) {
    // The bytes are held in a std::string, which keeps NUL bytes, so text and file fields share
    // one value member.
    fields_.push_back({std::move(name), std::string(bytes.begin(), bytes.end()), true, std::move(fileName),
                       mimeType.empty() ? std::string("application/octet-stream") : std::move(mimeType)});
}

bool WebForm::HasFiles() const {
    return std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return f.file; });
}

std::string UrlEncodeFormValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Each byte is handled on its own, so a UTF-8 character takes several escapes: "a &" gives
    // "a+%26", and the two bytes C3 BC give "%C3%BC". The loop variable is unsigned so that the
    // shift below yields an index from 0 to 15.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

WebForm::Encoded WebForm::Encode() const {
    Encoded encoded;
    if (!HasFiles()) {
        std::string body;
        for (const auto& f : fields_) {
            // After the first field the body holds at least its "=", so the separator is right
            // even when a field's name and value are both empty.
            if (!body.empty()) body += '&';
            body += UrlEncodeFormValue(f.name) + "=" + UrlEncodeFormValue(f.value);
        }
        Append(encoded.body, body);
        encoded.contentType = "application/x-www-form-urlencoded";
        return encoded;
    }
    return EncodeMultipart(RandomBoundary());
}

std::string WebForm::NewBoundary() { return RandomBoundary(); }

// Writes one part per field, each opened by "--" and the boundary, and closes with the boundary
// between two "--". A form without fields yields the closing line alone.
WebForm::Encoded WebForm::EncodeMultipart(const std::string& boundary) const {
    Encoded encoded;
    for (const auto& f : fields_) {
        Append(encoded.body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + MultipartParameter(f.name) + "\"");
        if (f.file) {
            Append(encoded.body, "; filename=\"" + MultipartParameter(f.fileName) + "\"\r\nContent-Type: " +
                                     MultipartParameter(f.mimeType));
        }
        Append(encoded.body, "\r\n\r\n");
        // The value goes in unescaped; its end is marked only by the line break and boundary after
        // it.
        Append(encoded.body, f.value);
        Append(encoded.body, "\r\n");
    }
    Append(encoded.body, "--" + boundary + "--\r\n");
    encoded.contentType = "multipart/form-data; boundary=" + boundary;
    return encoded;
}

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)), download_(std::make_shared<DownloadHandlerBuffer>()) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Create(std::string method, std::string url) {
    // Shared ownership is required: SendWebRequest takes a weak pointer to the request and the
    // transport a shared one.
    return std::make_shared<WebRequest>(std::move(method), std::move(url));
}
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) { return Create("GET", std::move(url)); }
std::shared_ptr<WebRequest> WebRequest::Delete(std::string url) { return Create("DELETE", std::move(url)); }
std::shared_ptr<WebRequest> WebRequest::Head(std::string url) { return Create("HEAD", std::move(url)); }

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
    auto request = Create("POST", std::move(url));
    // An empty form leaves the upload handler null, which the transport sends as a POST of length
    // zero.
    if (!form.Empty()) {
        auto encoded = form.Encode();
        auto upload = std::make_shared<UploadHandlerRaw>(std::move(encoded.body));
        upload->contentType(std::move(encoded.contentType));
        request->uploadHandler(std::move(upload));
    }
    return request;
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
    auto request = Get(std::move(url));
    request->downloadHandler(std::make_shared<DownloadHandlerTexture>());
    return request;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    for (auto& [n, v] : requestHeaders_) {
        if (SameName(n, name)) {
            // A replaced header keeps its place and the spelling it was first given; only the
            // value changes.
            v = std::move(value);
            return;
        }
    }
    requestHeaders_.emplace_back(std::move(name), std::move(value));
}

WaitUntil WebRequest::SendWebRequest() {
    World* world = World::Current();
    if (!world) throw std::logic_error("A web request needs a running world to be sent");
    Send(world->Extension<WebTransport>());
    // The wait must not own the request, or a waiting sequence would keep it alive after its owner
    // let go.
    std::weak_ptr<WebRequest> weak = weak_from_this();
    // A request that is gone (disposed with its owner) no longer holds the sequence.
    return WaitUntil{[weak] {
        auto self = weak.lock();
        return !self || self->isDone();
    }};
}

void WebRequest::Send(WebTransport& transport) {
    if (started_) throw std::logic_error("A web request can be sent only once");
    // Set before the transport is called, so even a request the transport refuses counts as sent
    // and cannot be sent again.
    started_ = true;
    transport.Start(*this);
}

void WebRequest::Abort() {
    if (transport_) transport_->Remove(*this);
    // A finished request keeps its result, and one that was never sent stays as it is and can
    // still be sent.
    if (result_ == WebRequestResult::InProgress && started_) {
        result_ = WebRequestResult::ConnectionError;
        error_ = "Request aborted";
    }
}

void WebRequest::Dispose() {
    Abort();
    // The download handler is kept, so a body already received can still be read.
    completed = nullptr;
    upload_.reset();
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    // The map orders names by exact spelling, so a lookup without case has to go through the
    // entries.
    for (const auto& [n, v] : responseHeaders_) {
        if (SameName(n, name)) return v;
    }
    return {};
}

float WebRequest::uploadProgress() const {
    if (isDone()) return 1.0f;
    // A total of zero means the size is not known yet or there is nothing to send; it also must
    // not become a divisor. Otherwise 50 of 200 bytes gives 0.25.
    if (uploadTotal_ == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(uploaded_) / static_cast<double>(uploadTotal_)));
}

float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    if (downloadTotal_ == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(downloadTotal_)));
}

}  // namespace engine
