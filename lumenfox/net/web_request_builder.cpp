/*
 * Collects the parts of a web request and assembles them in Build. The setters only store values,
 * so they may be called in whatever order, and nothing reaches the engine's request before Build.
 * The verb decides whether the form fields are used at all, while a body set with Data and the
 * headers apply to every verb.
 */
#include "lumenfox/net/web_request_builder.hpp"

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
    // A repeated name overwrites the earlier value. The map compares case, so "Content-Type" and
    // "content-type" are two entries.
    requestHeaders_[name] = value;
    return *this;
}

WebRequestBuilder& WebRequestBuilder::Headers(const std::map<std::string, std::string>& headers) {
    for (const auto& [name, value] : headers) Header(name, value);
    return *this;
}

WebRequestBuilder& WebRequestBuilder::ContentType(const std::string& type) { return Header("Content-Type", type); }

WebRequestBuilder& WebRequestBuilder::Data(const std::vector<std::uint8_t>& bytes, const std::string& mimeType) {
    if (!uploadHandler_) uploadHandler_ = std::make_shared<engine::UploadHandlerRaw>(bytes);
    uploadHandler_->contentType(mimeType.empty() ? std::string("application/octet-stream") : mimeType);
    return *this;
}

WebRequestBuilder& WebRequestBuilder::Data(std::string_view text, const std::string& mimeType) {
    // An empty type is replaced here, since the byte overload would turn it into the binary type.
    return Data(Utils::Extensions::GetBytes(text), mimeType.empty() ? std::string("text/plain") : mimeType);
}

WebRequestBuilder& WebRequestBuilder::FormData(const std::string& name, std::string value) {
    // All kinds of value share one map, so a file stored under a name replaces a text of that
    // name.
    formData_[name] = std::move(value);
    return *this;
}

WebRequestBuilder& WebRequestBuilder::FormData(const std::string& name, std::vector<std::uint8_t> bytes, std::string fileName,
                                               std::string mimeType) {
    formData_[name] = FileData{std::move(bytes), std::move(fileName), std::move(mimeType)};
    return *this;
}

WebRequestBuilder& WebRequestBuilder::FormData(const std::string& name, bool value) {
    formData_[name] = value;
    return *this;
}

WebRequestBuilder& WebRequestBuilder::FormData(const std::string& name, std::int32_t value) {
    formData_[name] = value;
    return *this;
}

std::shared_ptr<engine::WebRequest> WebRequestBuilder::Build() {
    std::string method = verb_ == "CREATE" ? std::string("GET") : verb_;
    // Other verbs ignore the form fields.
    if (method == "POST" || method == "PUT" || method == "PATCH") {
        engine::WebForm form;
        // Fields are added in name order, not in the order of the calls.
        for (const auto& [name, value] : formData_) {
            if (const auto* text = std::get_if<std::string>(&value)) form.AddField(name, *text);
            else if (const auto* number = std::get_if<std::int32_t>(&value)) form.AddField(name, std::to_string(*number));
            else if (const auto* flag = std::get_if<bool>(&value)) form.AddField(name, *flag ? "1" : "0");
            else if (const auto* file = std::get_if<FileData>(&value)) form.AddBinaryData(name, file->Bytes, file->Filename, file->Mime);
        }
        webRequest_ = engine::WebRequest::Post(url_, form);
        // Post serves to carry the form; the real verb is set afterwards, so PUT and PATCH can
        // carry fields too.
        webRequest_->method(method);
    } else {
        webRequest_ = engine::WebRequest::Create(method, url_);
    }
    // A null given to Handler falls back to a plain buffer.
    webRequest_->downloadHandler(downloadHandler_ ? downloadHandler_ : std::make_shared<engine::DownloadHandlerBuffer>());
    // Comes after the form request is made, so a body from Data takes the place of the fields.
    if (uploadHandler_) webRequest_->uploadHandler(uploadHandler_);
    for (const auto& [name, value] : requestHeaders_) webRequest_->SetRequestHeader(name, value);
    return webRequest_;
}

void WebRequestBuilder::Dispose() {
    // Reaches only the request of the latest Build, as each Build replaces the stored pointer.
    if (webRequest_) webRequest_->Dispose();
}

}  // namespace Lumenfox
