/*
 * Collects the parts of an HTTP request and assembles them in Build. The setters only store
 * values, so their order matters only where one value replaces another. Build picks the method,
 * encodes the form for POST, PUT and PATCH, then lays the download handler, a body set with Data
 * and the headers over the result, later steps overriding earlier ones. The request is also kept
 * in the builder, where Dispose can reach it.
 */
#include "lumenfox/net/web_request_builder.hpp"

#include <algorithm>
#include <cctype>

#include "lumenfox/utils/extensions.hpp"

namespace Lumenfox {

WebRequestBuilder& WebRequestBuilder::Url(std::string url) {
    url_ = std::move(url);
    return *this;
}

WebRequestBuilder& WebRequestBuilder::Verb(Verbs verb) {
    verb_ = ToString(verb);
    return *this;
}

WebRequestBuilder& WebRequestBuilder::Handler(std::shared_ptr<engine::DownloadHandler> handler) {
    downloadHandler_ = std::move(handler);
    return *this;
}

WebRequestBuilder& WebRequestBuilder::Header(const std::string& name, const std::string& value) {
    // A repeated name replaces the earlier value, but the map's keys are case-sensitive, so
    // "Content-Type" and "content-type" are separate entries.
    requestHeaders_[name] = value;
    return *this;
}

WebRequestBuilder& WebRequestBuilder::Headers(const std::map<std::string, std::string>& headers) {
    for (const auto& [name, value] : headers) Header(name, value);
    return *this;
}

WebRequestBuilder& WebRequestBuilder::ContentType(const std::string& type) { return Header("Content-Type", type); }

WebRequestBuilder& WebRequestBuilder::Data(const std::vector<std::uint8_t>& bytes, const std::string& mimeType) {
    // Once this handler exists, Build sends its body in place of the form fields.
    if (!uploadHandler_) uploadHandler_ = std::make_shared<engine::UploadHandlerRaw>(bytes);
    uploadHandler_->contentType(mimeType.empty() ? std::string("application/octet-stream") : mimeType);
    return *this;
}

WebRequestBuilder& WebRequestBuilder::Data(std::string_view text, const std::string& mimeType) {
    // The default is filled in here because the bytes overload would turn an empty type into
    // application/octet-stream.
    return Data(Utils::Extensions::GetBytes(text), mimeType.empty() ? std::string("text/plain") : mimeType);
}

WebRequestBuilder& WebRequestBuilder::FormData(const std::string& name, std::string value) {
    SetFormField(name, std::move(value));
    return *this;
}

WebRequestBuilder& WebRequestBuilder::FormData(const std::string& name, std::vector<std::uint8_t> bytes, std::string fileName,
                                               std::string mimeType) {
    SetFormField(name, FileData{std::move(bytes), std::move(fileName), std::move(mimeType)});
    return *this;
}

WebRequestBuilder& WebRequestBuilder::FormData(const std::string& name, bool value) {
    SetFormField(name, value);
    return *this;
}

WebRequestBuilder& WebRequestBuilder::FormData(const std::string& name, std::int32_t value) {
    SetFormField(name, value);
    return *this;
}

// Replaces in place, even with a value of another type: setting a=1, b=2, a=3 leaves a=3, b=2.
void WebRequestBuilder::SetFormField(const std::string& name, FormValue value) {
    for (auto& [n, v] : formData_) {
        if (n == name) {
            v = std::move(value);
            return;
        }
    }
    formData_.emplace_back(name, std::move(value));
}

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    // The size check must come first, since std::equal reads as many characters of the text as the
    // start has. The casts keep negative char values away from tolower, which is undefined for
    // them.
    return text.size() >= start.size() && std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The boundary parameter of a multipart content type, unquoted; empty when it names none.
std::string BoundaryOf(std::string_view type) {
    // Tries the text after each semicolon in turn: for multipart/form-data; charset=x;
    // boundary="ab" the first parameter is skipped and the second gives ab.
    for (std::size_t at = type.find(';'); at != std::string_view::npos; at = type.find(';', at + 1)) {
        std::string_view parameter = type.substr(at + 1);
        // With only blanks left the search returns npos; min cuts that to the length, as
        // remove_prefix may not go past the end.
        parameter.remove_prefix(std::min(parameter.find_first_not_of(" \t"), parameter.size()));
        if (!StartsWithIgnoringCase(parameter, "boundary=")) continue;
        // 9 is the length of "boundary=".
        std::string_view value = parameter.substr(9);
        value = value.substr(0, value.find(';'));
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        // The length check keeps a single quote character from counting as both the opening and
        // the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}

}  // namespace

std::shared_ptr<engine::WebRequest> WebRequestBuilder::Build() {
    // Only the outgoing method changes; verb() still returns CREATE.
    std::string method = verb_ == "CREATE" ? std::string("GET") : verb_;
    std::string typeOverride;
    if (method == "POST" || method == "PUT" || method == "PATCH") {
        engine::WebForm form;
        for (const auto& [name, value] : formData_) {
            // Each value becomes text by its stored type: the number 42 is sent as "42", true as
            // "1", false as "0", while a file keeps its bytes, name and type.
            if (const auto* text = std::get_if<std::string>(&value)) form.AddField(name, *text);
            else if (const auto* number = std::get_if<std::int32_t>(&value)) form.AddField(name, std::to_string(*number));
            else if (const auto* flag = std::get_if<bool>(&value)) form.AddField(name, *flag ? "1" : "0");
            else if (const auto* file = std::get_if<FileData>(&value)) form.AddBinaryData(name, file->Bytes, file->Filename, file->Mime);
        }
        // One boundary for the header and the body: a multipart type set on the builder decides it.
        const std::string* typeHeader = nullptr;
        // Matching 12 characters and the prefix together means the whole name matches in any case.
        // If several spellings are stored, the last in map order is used.
        for (const auto& [name, value] : requestHeaders_) {
            if (name.size() == 12 && StartsWithIgnoringCase(name, "Content-Type")) typeHeader = &value;
        }
        if (typeHeader && StartsWithIgnoringCase(*typeHeader, "multipart/form-data") && !form.Empty()) {
            std::string boundary = BoundaryOf(*typeHeader);
            if (boundary.empty()) {
                // The stored header names no boundary, so the one used for the body is written
                // into a replacement header, set at the end.
                boundary = engine::WebForm::NewBoundary();
                typeOverride = "multipart/form-data; boundary=" + boundary;
            }
            auto encoded = form.EncodeMultipart(boundary);
            webRequest_ = engine::WebRequest::Create(method, url_);
            auto upload = std::make_shared<engine::UploadHandlerRaw>(std::move(encoded.body));
            upload->contentType(std::move(encoded.contentType));
            webRequest_->uploadHandler(std::move(upload));
        } else {
            // Post encodes the form and the method is changed afterwards, so PUT and PATCH carry
            // the same body as POST.
            webRequest_ = engine::WebRequest::Post(url_, form);
            webRequest_->method(method);
        }
    } else {
        webRequest_ = engine::WebRequest::Create(method, url_);
    }
    // The fallback applies when Handler was given null, since the member starts out with a buffer.
    webRequest_->downloadHandler(downloadHandler_ ? downloadHandler_ : std::make_shared<engine::DownloadHandlerBuffer>());
    if (uploadHandler_) webRequest_->uploadHandler(uploadHandler_);
    for (const auto& [name, value] : requestHeaders_) webRequest_->SetRequestHeader(name, value);
    // Must follow the loop above, which would otherwise put back the header without a boundary. It
    // is skipped for a body set with Data, which the form's boundary does not describe.
    if (!typeOverride.empty() && !uploadHandler_) webRequest_->SetRequestHeader("Content-Type", typeOverride);
    return webRequest_;
}

void WebRequestBuilder::Dispose() {
    // Reaches only the request of the latest Build, and does nothing before the first.
    if (webRequest_) webRequest_->Dispose();
}

}  // namespace Lumenfox
