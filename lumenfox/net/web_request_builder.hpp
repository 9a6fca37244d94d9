#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/net/web_request.hpp"
#include "lumenfox/net/verbs.hpp"

namespace Lumenfox {

// A file field of a form.
struct FileData {
    std::vector<std::uint8_t> Bytes;
    std::string Filename;
    std::string Mime;
    bool operator==(const FileData&) const = default;
};

// A form field's value.
using FormValue = std::variant<std::string, std::int32_t, bool, FileData>;

// Builds a web request step by step; every setter returns the builder. The request goes out with
// the stored verb (CREATE as GET); POST, PUT and PATCH carry the form, its fields in the order they
// were first set: URL-encoded, or multipart once a file is in or when a multipart Content-Type is
// set on the builder (a boundary named there is the body's, else the form's own is written into
// the header).
class WebRequestBuilder {
public:
    WebRequestBuilder& Url(std::string url);
    WebRequestBuilder& Verb(Verbs verb);
    WebRequestBuilder& Handler(std::shared_ptr<engine::DownloadHandler> handler);
    WebRequestBuilder& Header(const std::string& name, const std::string& value);
    WebRequestBuilder& Headers(const std::map<std::string, std::string>& headers);
    WebRequestBuilder& ContentType(const std::string& type);
    // The first call sets the body; later calls only change its content type (empty: binary).
    WebRequestBuilder& Data(const std::vector<std::uint8_t>& bytes, const std::string& mimeType = "");
    // The text's UTF-8 bytes, as text/plain unless a type is given.
    WebRequestBuilder& Data(std::string_view text, const std::string& mimeType = "text/plain");
    WebRequestBuilder& FormData(const std::string& name, std::string value);
    WebRequestBuilder& FormData(const std::string& name, const char* value) { return FormData(name, std::string(value)); }
    WebRequestBuilder& FormData(const std::string& name, std::vector<std::uint8_t> bytes, std::string fileName, std::string mimeType);
    WebRequestBuilder& FormData(const std::string& name, bool value);
    WebRequestBuilder& FormData(const std::string& name, std::int32_t value);

    // Form fields in the order they were first set (setting one again keeps its place).
    using FormFields = std::vector<std::pair<std::string, FormValue>>;

    // The request, made with the stored verb (CREATE, which is no HTTP method, goes out as GET).
    // POST, PUT and PATCH carry the form fields unless a body was set with Data. A multipart
    // Content-Type header that names a boundary makes the form a multipart body with that boundary;
    // one that names none gets the form's own.
    std::shared_ptr<engine::WebRequest> Build();
    void Dispose();

    const std::string& url() const { return url_; }
    const std::string& verb() const { return verb_; }
    const std::map<std::string, std::string>& requestHeaders() const { return requestHeaders_; }
    const FormFields& formData() const { return formData_; }
    const std::shared_ptr<engine::UploadHandlerRaw>& uploadHandler() const { return uploadHandler_; }
    const std::shared_ptr<engine::WebRequest>& webRequest() const { return webRequest_; }

private:
    std::shared_ptr<engine::WebRequest> webRequest_;
    std::string url_;
    std::string verb_ = "GET";
    std::map<std::string, std::string> requestHeaders_;
    void SetFormField(const std::string& name, FormValue value);

    FormFields formData_;
    std::shared_ptr<engine::DownloadHandler> downloadHandler_ = std::make_shared<engine::DownloadHandlerBuffer>();
    std::shared_ptr<engine::UploadHandlerRaw> uploadHandler_;
};

}  // namespace Lumenfox
