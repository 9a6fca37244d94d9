/*
 * Builds requests with WebRequestBuilder and reads back what they would carry: method, URL,
 * headers, upload bytes and their content type. The tests chain setters, call Build() and compare
 * the result as text, with small helpers that turn the upload bytes into a string, look up a
 * header or cut the multipart boundary out of the body. Between them they pin how the builder
 * chooses a body: raw data before form fields, url-encoded text fields, and multipart once a file
 * or a multipart content type is present.
 */
#include "lumenfox/net/web_request_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Lumenfox::Verbs;
using Lumenfox::WebRequestBuilder;

// The request must have an upload handler, because it is dereferenced directly; a GET built from
// form fields has none.
std::string Body(const std::shared_ptr<engine::WebRequest>& request) {
    const auto& data = request->uploadHandler()->data();
    return std::string(data.begin(), data.end());
}

TEST(WebRequestBuilder, AppliesTheStoredVerb) {
    // CREATE is the odd row: it goes out as a plain GET, while the other verbs keep their own
    // method.
    const std::pair<Verbs, const char*> cases[] = {{Verbs::GET, "GET"},       {Verbs::POST, "POST"},     {Verbs::PUT, "PUT"},
                                                   {Verbs::PATCH, "PATCH"},   {Verbs::DELETE, "DELETE"}, {Verbs::HEAD, "HEAD"},
                                                   {Verbs::CREATE, "GET"}};
    for (const auto& [verb, method] : cases) {
        WebRequestBuilder builder;
        auto request = builder.Url("http://127.0.0.1/x").Verb(verb).Build();
        EXPECT_EQ(request->method(), method) << Lumenfox::ToString(verb);
        EXPECT_EQ(builder.verb(), Lumenfox::ToString(verb));
        EXPECT_EQ(request->url(), "http://127.0.0.1/x");
        EXPECT_TRUE(request->downloadHandler());
    }
    EXPECT_EQ(WebRequestBuilder().verb(), "GET");
}

TEST(WebRequestBuilder, FormFieldsInTheOrderTheyWereAdded) {
    WebRequestBuilder builder;
    // The encoding expected below turns the space in "a b" into a plus sign and true into 1.
    builder.Url("http://127.0.0.1/f").Verb(Verbs::POST).FormData("name", "a b").FormData("level", 7).FormData("flag", true);
    builder.FormData("level", 8);  // replaces, in its place
    auto request = builder.Build();
    EXPECT_EQ(Body(request), "name=a+b&level=8&flag=1");
    EXPECT_EQ(request->uploadHandler()->contentType(), "application/x-www-form-urlencoded");

    // The same builder is built again: one file field moves the whole form to multipart, and the
    // three earlier text fields come along.
    builder.FormData("avatar", std::vector<std::uint8_t>{1, 2}, "me.png", "image/png").FormData("off", false);
    auto multipart = builder.Build();
    std::string body = Body(multipart);
    EXPECT_NE(body.find("name=\"avatar\"; filename=\"me.png\"\r\nContent-Type: image/png\r\n\r\n\x01\x02\r\n"), std::string::npos);
    EXPECT_NE(body.find("name=\"off\"\r\n\r\n0\r\n"), std::string::npos);
    std::vector<std::size_t> places;
    // The quotes are part of the search, so that "name" finds the field's value and not the bare
    // name= in the part headers. A missing field would give npos, the largest position, and break
    // the order unless it came last.
    for (const char* name : {"\"name\"", "\"level\"", "\"flag\"", "\"avatar\"", "\"off\""}) places.push_back(body.find(name));
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << body;
    EXPECT_EQ(builder.formData().front().first, "name");

    // A GET carries no form.
    EXPECT_FALSE(WebRequestBuilder().Url("u").FormData("a", 1).Build()->uploadHandler());
}

// Compares names exactly, case included. A missing header gives an empty string, which then fails
// the boundary search in the caller.
std::string HeaderOf(const std::shared_ptr<engine::WebRequest>& request, const std::string& name) {
    for (const auto& [n, v] : request->requestHeaders()) {
        if (n == name) return v;
    }
    return {};
}

// The boundary the body's parts are separated by, read from the body itself.
std::string BodyBoundary(const std::string& body) { return body.substr(2, body.find("\r\n") - 2); }

TEST(WebRequestBuilder, HeaderAndBodyNameOneBoundary) {
    struct Case {
        const char* contentType;  // set on the builder; empty for none
        const char* boundary;     // the one expected; empty for the form's own
    };
    const Case cases[] = {
        {Lumenfox::ContentTypes::MULTIPARTWITHBOUNDARY, "----WebKitFormBoundaryKTewU7J9DW1rNfmm"},
        {"multipart/form-data; boundary=\"quoted-one\"", "quoted-one"},
        {"Multipart/Form-Data; charset=utf-8; Boundary=xyz", "xyz"},
        {Lumenfox::ContentTypes::MULTIPART, ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        for (bool withFile : {true, false}) {
            WebRequestBuilder builder;
            builder.Url("http://127.0.0.1/upload").Verb(Verbs::POST).FormData("title", "pic");
            if (withFile) builder.FormData("file", std::vector<std::uint8_t>{7}, "a.bin", "application/octet-stream");
            if (*c.contentType) builder.ContentType(c.contentType);
            auto request = builder.Build();
            std::string body = Body(request);
            // A type set on the builder travels as a request header; without one, the type comes
            // from the upload handler.
            std::string sent = *c.contentType ? HeaderOf(request, "Content-Type") : request->uploadHandler()->contentType();
            SCOPED_TRACE(std::string(c.contentType) + (withFile ? " with a file" : " text only"));
            // Text fields with no type set stay url-encoded, so there is no boundary to compare.
            if (!*c.contentType && !withFile) {
                EXPECT_EQ(sent, "application/x-www-form-urlencoded");
                continue;
            }
            // Whatever set it, the type sent names the boundary the body is cut with.
            std::string boundary = BodyBoundary(body);
            if (*c.boundary) {
                EXPECT_EQ(boundary, c.boundary);
            }
            EXPECT_NE(sent.find(boundary), std::string::npos) << sent;
            // The body must end its last part with the closing delimiter, the boundary between two
            // pairs of dashes.
            EXPECT_NE(body.find("\r\n--" + boundary + "--\r\n"), std::string::npos);
            EXPECT_NE(body.find("name=\"title\"\r\n\r\npic\r\n"), std::string::npos);
        }
    }
}

TEST(WebRequestBuilder, DataKeepsTheFirstBodyAndHeadersReplace) {
    WebRequestBuilder builder;
    // Data() wins over the form field added before it, and text without an explicit type is
    // text/plain.
    builder.Url("http://127.0.0.1/d").Verb(Verbs::POST).FormData("ignored", 1).Data("héllo");
    EXPECT_EQ(builder.uploadHandler()->contentType(), "text/plain");
    builder.Data(std::vector<std::uint8_t>{9, 9});
    EXPECT_EQ(builder.uploadHandler()->contentType(), "application/octet-stream");
    builder.Data("other", Lumenfox::ContentTypes::JSON);
    builder.Header("X-A", "1").Headers({{"X-A", "2"}, {"X-B", "3"}}).ContentType(Lumenfox::ContentTypes::JSON);
    auto request = builder.Build();
    EXPECT_EQ(Body(request), "h\xc3\xa9llo");  // the first body stays, in UTF-8
    EXPECT_EQ(request->uploadHandler()->contentType(), "application/json");
    // The whole list is compared in order: X-A occurs once with the later value, and Content-Type
    // stands first although it was set last.
    std::vector<std::pair<std::string, std::string>> expected{{"Content-Type", "application/json"}, {"X-A", "2"}, {"X-B", "3"}};
    EXPECT_EQ(request->requestHeaders(), expected);
    builder.Dispose();
    EXPECT_FALSE(builder.webRequest()->uploadHandler());
}

}  // namespace
